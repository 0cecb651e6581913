#include "fixture_store.h"
#include "named_child.h"

#include "common/paths.h"
#include "diet/recipe_sheet.h"
#include "gui/message_box.h"
#include "gui/recipes/recipe_pictures_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"
#include "store/database.h"
#include "store/query.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using gui::MessageBox;

namespace {

void moveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->rect().center()),
                     widget->mapToGlobal(QPointF(widget->rect().center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// A program folder of its own for each case, with a copy of the fixture store and the
// pictures a case asks for.
struct ProgramFolder {
    testsupport::FixtureStore fixture; // its folder is the program folder
    std::unique_ptr<store::Database> db = fixture.open();
    QString sp() const { return QDir(fixture.dir()).filePath(QStringLiteral("sp")); }
    void writePicture(const QString& title, const QImage& image) const {
        QDir().mkpath(sp());
        QVERIFY(image.save(QDir(sp()).filePath(title + QStringLiteral(".jpg")), "JPG", 95));
    }
    void writePicture(const QString& title, const QColor& color) const {
        QImage image(675, 456, QImage::Format_RGB32);
        image.fill(color);
        writePicture(title, image);
    }
};

// JPEG shifts colours a little.
bool near(QRgb a, const QColor& b) {
    return std::abs(qRed(a) - b.red()) < 24 && std::abs(qGreen(a) - b.green()) < 24 &&
           std::abs(qBlue(a) - b.blue()) < 24;
}

QRgb shownAt(TForm6& w, QPoint p) {
    return testsupport::child<recipes::PictureArea>(w, "Image1")->grab().toImage().pixel(p);
}

struct MenuFood {
    QString name;
    double grams;
    bool operator==(const MenuFood&) const = default;
};

// The foods of the menu titled `title`, read straight from its source file with a pattern
// of its own: every indented line is a food's name and its grams.
QList<MenuFood> sourceFoods(const QString& title) {
    const QDir dir(testsupport::sourcePath(QStringLiteral("data/recipes")));
    static const QRegularExpression foodLine(QStringLiteral("^\\s+(\\S(?:.*\\S)?)\\s+([0-9.]+)\\s*$"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")})) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.contains(QStringLiteral("标题 ") + title))
            continue;
        QList<MenuFood> foods;
        for (const QString& line : lines) {
            const auto m = foodLine.match(line);
            if (m.hasMatch())
                foods.append({m.captured(1), m.captured(2).toDouble()});
        }
        return foods;
    }
    return {};
}

void exec(store::Database& db, const QString& sql, const QVariantMap& params = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
}

// Puts every food of the list the store lacks into the food table, by name.
void addFoods(store::Database& db, const QList<MenuFood>& foods) {
    for (const MenuFood& f : foods)
        exec(db,
             QStringLiteral("insert into Foodnurti (foodid, foodname, energy) select '99000', :n, 100 "
                            "where not exists (select 1 from Foodnurti where foodname = :n)"),
             {{QStringLiteral("n"), f.name}});
}

QString dietRecord(store::Database& db) {
    QString out;
    store::Query q(db);
    q.setSql(QStringLiteral("select tsid from ts order by tsid"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        out += q.field(QStringLiteral("tsid")).asString() + QLatin1Char(' ');
    q.close();
    q.setSql(QStringLiteral("select tc, swname, zl, foodid from foodcheck order by rowid"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        out +=
            QStringLiteral("\n%1|%2|%3|%4")
                .arg(q.field(QStringLiteral("tc")).asString(), q.field(QStringLiteral("swname")).asString(),
                     q.field(QStringLiteral("zl")).asString(), q.field(QStringLiteral("foodid")).asString());
    return out;
}

QList<MenuFood> entriesOfDay(store::Database& db, int day) {
    store::Query q(db);
    q.setSql(QStringLiteral("select swname, zl from foodcheck where tc = :d order by rowid"));
    q.bind(QStringLiteral("d"), day);
    q.open();
    QList<MenuFood> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.field(QStringLiteral("swname")).asString(), q.field(QStringLiteral("zl")).asDouble()});
    return out;
}

} // namespace

class TestRecipeWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void titlesAndLayout();
    void openingShowsTheFirstPictureAndAChoiceShowsItsOwn();
    void failedLoadShowsOneErrorAndKeepsThePicture_data();
    void failedLoadShowsOneErrorAndKeepsThePicture();
    void missingFolderGivesOneErrorPerAttempt();
    void largerPictureIsCentredAndCut();
    void smallerPictureIsCentredNotStretched();
    void closing_data();
    void closing();
    void closeMarkHoverAndLabelColours();
    void arrowOpensTheList();
    void importButtonForTheStageMenusOnly();
    void importAddsTheMenuAsANewDay_data();
    void importAddsTheMenuAsANewDay();
    void importRefusesMissingFoods_data();
    void importRefusesMissingFoods();
    void failedImportWritesNothing();
};

void TestRecipeWindow::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
}

void TestRecipeWindow::init() {
    MessageBox::clearRecord();
}

void TestRecipeWindow::titlesAndLayout() {
    ProgramFolder folder;
    TForm6 w(nullptr, *folder.db);
    const QStringList expected{
        "育龄妇女食谱1",
        "育龄妇女食谱2",
        "孕早期食谱（1-3个月）",
        "孕中期食谱1（4-6个月）",
        "孕中期食谱2（4-6个月）",
        "孕后期食谱1（7-9个月）",
        "孕后期食谱2（7-9个月）",
        "乳母食谱1",
        "乳母食谱2",
        "乳母食谱3",
        "乳母食谱4",
        "乳母食谱5",
        "妊娠呕吐药膳",
        "妊娠肿胀药膳",
        "胎动不安药膳",
        "胎位不正药膳",
        "妊娠子痫药膳",
        "妊娠杂症药膳1",
        "妊娠杂症药膳2",
        "妊娠杂症药膳3",
        "产后缺乳药膳",
        "孕妇保健药膳",
        "孕妇、乳母每日食物品种摄入量",
        "膳食营养状况评价",
    };
    QStringList shown;
    for (int i = 0; i < testsupport::child<QComboBox>(w, "ComboBox1")->count(); ++i)
        shown << testsupport::child<QComboBox>(w, "ComboBox1")->itemText(i);
    QCOMPARE(shown, expected);
    QVERIFY(!testsupport::child<QComboBox>(w, "ComboBox1")->isEditable());
    QCOMPARE(w.windowTitle(), QStringLiteral("推荐食谱"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(testsupport::child<recipes::PictureArea>(w, "Image1")->size(), QSize(675, 456));
    QCOMPARE(testsupport::child<QLabel>(w, "Label2")->text(), QStringLiteral("双击关闭"));
    QVERIFY(testsupport::child<QLabel>(w, "Label2")->font().bold());
    QCOMPARE(w.picturePath(expected[2]),
             QDir(folder.sp()).filePath(QStringLiteral("孕早期食谱（1-3个月）.jpg")));
}

void TestRecipeWindow::openingShowsTheFirstPictureAndAChoiceShowsItsOwn() {
    ProgramFolder folder;
    const QStringList titles = TForm6::titles();
    folder.writePicture(titles[0], QColor(200, 40, 40));
    folder.writePicture(titles[2], QColor(40, 160, 60));
    folder.writePicture(titles[22], QColor(40, 60, 200));
    TForm6 w(nullptr, *folder.db);
    QVERIFY(testsupport::child<recipes::PictureArea>(w, "Image1")
                ->image()
                .isNull()); // nothing until the window is on screen
    w.show();
    QCOMPARE(testsupport::child<QComboBox>(w, "ComboBox1")->currentIndex(), 0);
    QVERIFY(near(shownAt(w, {337, 228}), QColor(200, 40, 40)));
    testsupport::child<QComboBox>(w, "ComboBox1")
        ->setCurrentIndex(2); // the full-width parentheses are part of the file name
    QVERIFY(near(shownAt(w, {337, 228}), QColor(40, 160, 60)));
    testsupport::child<QComboBox>(w, "ComboBox1")->setCurrentIndex(22); // and so is the enumeration comma
    QVERIFY(near(shownAt(w, {10, 10}), QColor(40, 60, 200)));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestRecipeWindow::failedLoadShowsOneErrorAndKeepsThePicture_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("file missing") << "missing";
    QTest::newRow("not a JPEG") << "text";
    QTest::newRow("empty file") << "empty";
}

void TestRecipeWindow::failedLoadShowsOneErrorAndKeepsThePicture() {
    QFETCH(QString, damage);
    ProgramFolder folder;
    const QStringList titles = TForm6::titles();
    folder.writePicture(titles[0], QColor(200, 40, 40));
    const QString bad = QDir(folder.sp()).filePath(titles[7] + QStringLiteral(".jpg"));
    if (damage != QLatin1String("missing")) {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (damage == QLatin1String("text"))
            f.write("not a picture at all");
    }
    TForm6 w(nullptr, *folder.db);
    w.show();
    QVERIFY(MessageBox::shown().isEmpty());
    testsupport::child<QComboBox>(w, "ComboBox1")->setCurrentIndex(7);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Error);
    QVERIFY2(MessageBox::shown().at(0).text.contains(titles[7] + QStringLiteral(".jpg")),
             qPrintable(MessageBox::shown().at(0).text));
    QVERIFY(near(shownAt(w, {337, 228}), QColor(200, 40, 40))); // the previous picture stays
    QVERIFY(w.isVisible());
}

void TestRecipeWindow::missingFolderGivesOneErrorPerAttempt() {
    ProgramFolder folder; // no sp at all
    const QStringList titles = TForm6::titles();
    TForm6 w(nullptr, *folder.db);
    w.show();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().at(0).text.contains(titles[0] + QStringLiteral(".jpg")));
    QVERIFY(testsupport::child<recipes::PictureArea>(w, "Image1")->image().isNull());
    // An error box closing over the window does not count as a new opening.
    w.hide();
    w.show();
    QCOMPARE(MessageBox::shown().size(), 1);
    for (int index : {4, 12, 23}) {
        testsupport::child<QComboBox>(w, "ComboBox1")->setCurrentIndex(index);
        QCOMPARE(MessageBox::shown().last().text.contains(titles[index] + QStringLiteral(".jpg")), true);
    }
    QCOMPARE(MessageBox::shown().size(), 4);
    QVERIFY(testsupport::child<recipes::PictureArea>(w, "Image1")->image().isNull());
}

void TestRecipeWindow::largerPictureIsCentredAndCut() {
    ProgramFolder folder;
    // 200 px wider and 100 px taller than the area: green margins that must be cut away, a
    // blue middle exactly the area's size, and a red square at the middle's top-left corner.
    QImage big(875, 556, QImage::Format_RGB32);
    big.fill(QColor(0, 200, 0));
    QPainter p(&big);
    p.fillRect(QRect(100, 50, 675, 456), QColor(0, 0, 220));
    p.fillRect(QRect(100, 50, 40, 40), QColor(220, 0, 0));
    p.end();
    folder.writePicture(TForm6::titles()[0], big);
    TForm6 w(nullptr, *folder.db);
    w.show();
    QCOMPARE(testsupport::child<recipes::PictureArea>(w, "Image1")->image().size(),
             QSize(875, 556)); // kept at its own size
    const QImage shown = testsupport::child<recipes::PictureArea>(w, "Image1")->grab().toImage();
    QCOMPARE(shown.size(), QSize(675, 456));
    QVERIFY(near(shown.pixel(20, 20), QColor(220, 0, 0)));  // not shifted
    QVERIFY(near(shown.pixel(60, 60), QColor(0, 0, 220)));  // not scaled: the square stays 40 px
    QVERIFY(near(shown.pixel(665, 10), QColor(0, 0, 220))); // the green margins are cut
    QVERIFY(near(shown.pixel(10, 446), QColor(0, 0, 220)));
    QVERIFY(near(shown.pixel(665, 446), QColor(0, 0, 220)));
}

void TestRecipeWindow::smallerPictureIsCentredNotStretched() {
    ProgramFolder folder;
    QImage small(300, 200, QImage::Format_RGB32);
    small.fill(QColor(220, 0, 0));
    folder.writePicture(TForm6::titles()[0], small);
    TForm6 w(nullptr, *folder.db);
    w.show();
    const QImage shown = w.grab().toImage();
    const QPoint origin = testsupport::child<recipes::PictureArea>(w, "Image1")->pos();
    QVERIFY(near(shown.pixel(origin + QPoint(337, 228)), QColor(220, 0, 0)));
    QVERIFY(near(shown.pixel(origin + QPoint(190, 130)), QColor(220, 0, 0)));
    // Outside the picture the window's background shows.
    QVERIFY(!near(shown.pixel(origin + QPoint(180, 120)), QColor(220, 0, 0)));
    QVERIFY(!near(shown.pixel(origin + QPoint(495, 336)), QColor(220, 0, 0)));
}

void TestRecipeWindow::closing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("closes");
    QTest::newRow("close mark clicked") << "Image4" << false << true;
    QTest::newRow("background double-clicked") << "Image2" << true << true;
    QTest::newRow("picture double-clicked") << "Image1" << true << true;
    QTest::newRow("双击关闭 double-clicked") << "Label2" << true << true;
    QTest::newRow("background clicked once") << "Image2" << false << false;
    QTest::newRow("picture clicked once") << "Image1" << false << false;
}

void TestRecipeWindow::closing() {
    QFETCH(QString, control);
    QFETCH(bool, doubleClick);
    QFETCH(bool, closes);
    ProgramFolder folder;
    folder.writePicture(TForm6::titles()[0], QColor(200, 40, 40));
    TForm6 w(nullptr, *folder.db);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* target = w.findChild<QWidget*>(control);
    QVERIFY(target);
    const QPoint at = control == QLatin1String("Image2") ? QPoint(100, 530) : target->rect().center();
    if (doubleClick)
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QCOMPARE(w.isVisible(), !closes);
}

void TestRecipeWindow::closeMarkHoverAndLabelColours() {
    ProgramFolder folder;
    folder.writePicture(TForm6::titles()[0], QColor(200, 40, 40));
    TForm6 w(nullptr, *folder.db);
    w.show();
    QCOMPARE(testsupport::child<gui::ImageButton>(w, "Image4")->y(), -4);
    moveOver(testsupport::child<gui::ImageButton>(w, "Image4"));
    QCOMPARE(testsupport::child<gui::ImageButton>(w, "Image4")->y(), -7);
    moveOver(testsupport::child<recipes::PictureArea>(w, "Image1")); // the picture does not put it back
    QCOMPARE(testsupport::child<gui::ImageButton>(w, "Image4")->y(), -7);
    moveOver(testsupport::child<gui::Picture>(w, "Image2"));
    QCOMPARE(testsupport::child<gui::ImageButton>(w, "Image4")->y(), -4);

    QCOMPARE(testsupport::child<QLabel>(w, "Label2")->palette().color(QPalette::WindowText),
             QColor(0, 0, 255));
    moveOver(testsupport::child<QLabel>(w, "Label2"));
    QCOMPARE(testsupport::child<QLabel>(w, "Label2")->palette().color(QPalette::WindowText),
             QColor(0, 255, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(testsupport::child<QLabel>(w, "Label2"), &leave);
    QCOMPARE(testsupport::child<QLabel>(w, "Label2")->palette().color(QPalette::WindowText),
             QColor(0, 0, 255));
}

void TestRecipeWindow::arrowOpensTheList() {
    ProgramFolder folder;
    folder.writePicture(TForm6::titles()[0], QColor(200, 40, 40));
    TForm6 w(nullptr, *folder.db);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The arrow lies over the list's own button.
    const QRect arrow(testsupport::child<QFrame>(w, "Panel1")->mapTo(&w, QPoint(0, 0)),
                      testsupport::child<QFrame>(w, "Panel1")->size());
    QVERIFY(testsupport::child<QComboBox>(w, "ComboBox1")->geometry().contains(arrow));
    QVERIFY(arrow.right() == testsupport::child<QComboBox>(w, "ComboBox1")->geometry().right() - 1);
    QTest::mouseClick(testsupport::child<gui::Picture>(w, "Image3"), Qt::LeftButton);
    QTRY_VERIFY(testsupport::child<QComboBox>(w, "ComboBox1")->view()->isVisible());
    testsupport::child<QComboBox>(w, "ComboBox1")->hidePopup();
}

void TestRecipeWindow::importButtonForTheStageMenusOnly() {
    ProgramFolder folder;
    const QStringList titles = TForm6::titles();
    for (const QString& title : titles)
        folder.writePicture(title, QColor(200, 40, 40));
    TForm6 w(nullptr, *folder.db);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(testsupport::child<gui::ImageButton>(w, "Image5")->objectName(), QStringLiteral("Image5"));
    for (int i = 0; i < titles.size(); ++i) {
        testsupport::child<QComboBox>(w, "ComboBox1")->setCurrentIndex(i);
        const bool menu = i < 12;
        QVERIFY2(testsupport::child<gui::ImageButton>(w, "Image5")->isVisible() == menu,
                 qPrintable(titles[i]));
        const sheets::Sheet* sheet = w.menuOf(titles[i]);
        QCOMPARE(sheet != nullptr, menu);
        if (menu) {
            // The menu built into the program is the one of the source tree.
            QCOMPARE(sheet->title, titles[i]);
            QList<MenuFood> built;
            for (const sheets::Entry& e : sheet->foods())
                built.append({e.text, e.grams});
            QVERIFY(!built.isEmpty());
            QCOMPARE(built, sourceFoods(titles[i]));
        }
    }
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestRecipeWindow::importAddsTheMenuAsANewDay_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("days"); // before the import
    QTest::addColumn<int>("newDay");
    QTest::newRow("育龄, empty record") << 0 << QList<int>{} << 1;
    QTest::newRow("孕早期, after days 1 and 3") << 2 << QList<int>{1, 3} << 4;
    QTest::newRow("乳母食谱5, after day 7") << 11 << QList<int>{7} << 8;
}

void TestRecipeWindow::importAddsTheMenuAsANewDay() {
    QFETCH(int, index);
    QFETCH(QList<int>, days);
    QFETCH(int, newDay);
    ProgramFolder folder;
    const QString title = TForm6::titles()[index];
    for (const QString& t : TForm6::titles())
        folder.writePicture(t, QColor(200, 40, 40));
    const QList<MenuFood> foods = sourceFoods(title);
    QVERIFY(foods.size() >= 10);
    addFoods(*folder.db, foods);
    for (int day : days) {
        exec(*folder.db, QStringLiteral("insert into ts (tsid) values (:d)"), {{QStringLiteral("d"), day}});
        exec(*folder.db, QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, '米饭', 100)"),
             {{QStringLiteral("d"), day}});
    }
    TForm6 w(nullptr, *folder.db);
    w.show();
    testsupport::child<QComboBox>(w, "ComboBox1")->setCurrentIndex(index);
    QVERIFY(testsupport::child<gui::ImageButton>(w, "Image5")->isVisible());
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image5"), Qt::LeftButton);

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Information);
    QCOMPARE(
        MessageBox::shown().at(0).text,
        QStringLiteral("已将“%1”记入饮食记录第 %2 天，共 %3 条。").arg(title).arg(newDay).arg(foods.size()));
    QCOMPARE(entriesOfDay(*folder.db, newDay), foods);
    // The earlier days are untouched; the new day is the only addition.
    for (int day : days)
        QCOMPARE(entriesOfDay(*folder.db, day), (QList<MenuFood>{{QStringLiteral("米饭"), 100}}));
    store::Query q(*folder.db);
    q.setSql(QStringLiteral("select count(*) from ts"));
    q.open();
    QCOMPARE(q.scalar().asInt(), qint64(days.size() + 1));

    // A second click adds the menu once more, as the next day.
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image5"), Qt::LeftButton);
    QCOMPARE(entriesOfDay(*folder.db, newDay + 1), foods);
}

void TestRecipeWindow::importRefusesMissingFoods_data() {
    QTest::addColumn<QStringList>("removed"); // from the foods the menu needs
    QTest::addColumn<QString>("named");
    QTest::newRow("one food missing") << QStringList{"小米"} << "“小米”";
    QTest::newRow("two missing, in menu order, each once")
        << QStringList{"花生油", "鸡蛋（代表值）"} << "“鸡蛋（代表值）”、“花生油”";
}

void TestRecipeWindow::importRefusesMissingFoods() {
    QFETCH(QStringList, removed);
    QFETCH(QString, named);
    ProgramFolder folder;
    const QString title = TForm6::titles()[2]; // 孕早期: 小米 first, 花生油 twice
    for (const QString& t : TForm6::titles())
        folder.writePicture(t, QColor(200, 40, 40));
    addFoods(*folder.db, sourceFoods(title));
    for (const QString& name : removed)
        exec(*folder.db, QStringLiteral("delete from Foodnurti where foodname = :n"),
             {{QStringLiteral("n"), name}});
    exec(*folder.db, QStringLiteral("insert into ts (tsid) values (1)"));
    const QString before = dietRecord(*folder.db);
    TForm6 w(nullptr, *folder.db);
    w.show();
    testsupport::child<QComboBox>(w, "ComboBox1")->setCurrentIndex(2);
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image5"), Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Warning);
    QCOMPARE(MessageBox::shown().at(0).text,
             QStringLiteral("食物成分表中没有%1，“%2”未记入饮食记录。请先在食物成分管理中添加这些食物。")
                 .arg(named, title));
    QCOMPARE(dietRecord(*folder.db), before);
    QVERIFY(!folder.db->inTransaction());
}

// A write that fails at the last entry leaves neither the day nor any entry.
void TestRecipeWindow::failedImportWritesNothing() {
    ProgramFolder folder;
    const QString title = TForm6::titles()[0];
    folder.writePicture(title, QColor(200, 40, 40));
    const QList<MenuFood> foods = sourceFoods(title);
    addFoods(*folder.db, foods);
    exec(*folder.db, QStringLiteral("create trigger refuse before insert on foodcheck when new.swname = '%1' "
                                    "begin select raise(abort, 'entry refused'); end;")
                         .arg(foods.last().name));
    const QString before = dietRecord(*folder.db);
    TForm6 w(nullptr, *folder.db);
    w.show();
    QTest::mouseClick(testsupport::child<gui::ImageButton>(w, "Image5"), Qt::LeftButton);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).kind, MessageBox::Kind::Error);
    // The rule that refused it, in words; its own English sentence stays out of the box.
    QVERIFY(MessageBox::shown().at(0).details.contains(QStringLiteral("内容不符合数据规则")));
    QVERIFY(!MessageBox::shown().at(0).details.contains(QStringLiteral("entry refused")));
    QCOMPARE(dietRecord(*folder.db), before);
    QVERIFY(!folder.db->inTransaction());
    QVERIFY(w.isVisible());
}

QTEST_MAIN(TestRecipeWindow)
#include "test_recipe_window.moc"
