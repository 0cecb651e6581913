// Windows that fit a day's work: the food and diet windows grow with the room they are given
// and keep their size, the image buttons answer Alt and their letter, F1 opens the guide.
#include "fixture_store.h"
#include "named_child.h"

#include "common/config.h"
#include "common/window_sizes.h"
#include "gui/diet/diet_record_window.h"
#include "gui/foods/food_maintenance_window.h"
#include "gui/foods/food_query_window.h"
#include "gui/message_box.h"
#include "gui/profile/weight_gain_window.h"
#include "gui/shell/help_window.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "store/database.h"
#include "store/query.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QSizeGrip>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <memory>

using testsupport::FixtureStore;

namespace {

using Factory = std::function<QDialog*(store::Database&)>;

Factory factoryOf(const QString& window) {
    if (window == QStringLiteral("Form15"))
        return [](store::Database& db) -> QDialog* { return new TForm15(nullptr, db, nullptr); };
    if (window == QStringLiteral("Form7"))
        return [](store::Database& db) -> QDialog* { return new TForm7(nullptr, db); };
    return [](store::Database& db) -> QDialog* { return new TForm8(nullptr, db); };
}

QSize designOf(const QString& window) {
    return window == QStringLiteral("Form15")  ? QSize(1030, 640)
           : window == QStringLiteral("Form7") ? QSize(1030, 590)
                                               : QSize(798, 618);
}

void moveOver(QWidget* widget) {
    const QPointF centre(widget->rect().center());
    QMouseEvent move(QEvent::MouseMove, centre, widget->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

struct ModalHook {
    QStringList opened;
    std::function<void(QDialog*)> act;
    ModalHook() {
        gui::setModalHook([this](QDialog* window) {
            opened << QString::fromLatin1(window->metaObject()->className());
            if (act)
                act(window);
            return int(QDialog::Rejected);
        });
    }
    ~ModalHook() { gui::setModalHook({}); }
};

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { gui::MessageBox::setRecording(true); }
    void init() { gui::MessageBox::clearRecord(); }
    void sizeLinesRead_data();
    void sizeLinesRead();
    void sizesKeptPerWindow();
    void controlsKeepTheirEdges_data();
    void controlsKeepTheirEdges();
    void backToTheDesign_data();
    void backToTheDesign();
    void sizeRemembered_data();
    void sizeRemembered();
    void raisedButtonRestsWhereItMoved();
    void dietGridRows_data();
    void dietGridRows();
    void dietGridTallerWhenNarrow();
    void dietControlsApart_data();
    void dietControlsApart();
    void altClicksTheButton();
    void dietAltLetters();
    void altLetterShownUnderlined();
    void f1OpensTheGuide();
    void guideCoversTheDay();
    void captionsNameHer_data();
    void captionsNameHer();
};

void TestWindowFit::sizeLinesRead_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("plain") << "Form15=1200x760" << true << "Form15" << QSize(1200, 760) << false;
    QTest::newRow("maximised") << "Form8=900x700,max" << true << "Form8" << QSize(900, 700) << true;
    QTest::newRow("blanks around") << "  Form7 = 1100x600  " << true << "Form7" << QSize(1100, 600) << false;
    QTest::newRow("smallest side") << "Form7=200x200" << true << "Form7" << QSize(200, 200) << false;
    QTest::newRow("largest side") << "Form7=10000x10000" << true << "Form7" << QSize(10000, 10000) << false;
    QTest::newRow("too small") << "Form7=199x600" << false << "" << QSize() << false;
    QTest::newRow("too large") << "Form7=1000x10001" << false << "" << QSize() << false;
    QTest::newRow("negative") << "Form7=-1000x600" << false << "" << QSize() << false;
    QTest::newRow("no size") << "Form7=" << false << "" << QSize() << false;
    QTest::newRow("words") << "Form7=wide" << false << "" << QSize() << false;
    QTest::newRow("another flag") << "Form7=900x700,min" << false << "" << QSize() << false;
    QTest::newRow("a path for a name") << "../x=900x700" << false << "" << QSize() << false;
    QTest::newRow("comment") << "# Form7=900x700" << false << "" << QSize() << false;
}

void TestWindowFit::sizeLinesRead() {
    QFETCH(QString, line);
    QFETCH(bool, read);
    QFETCH(QString, window);
    QFETCH(QSize, size);
    QFETCH(bool, maximised);
    const auto got = common::parseWindowSizeLine(line);
    QCOMPARE(got.has_value(), read);
    if (!read)
        return;
    QCOMPARE(got->window, window);
    QCOMPARE(got->size.size, size);
    QCOMPARE(got->size.maximised, maximised);
}

void TestWindowFit::sizesKeptPerWindow() {
    QTemporaryDir dir;
    QVERIFY(common::rememberWindowSize("Form15", {QSize(1200, 700), false}, dir.path()));
    QVERIFY(common::rememberWindowSize("Form7", {QSize(1100, 650), true}, dir.path()));
    QVERIFY(common::rememberWindowSize("Form15", {QSize(1300, 720), false}, dir.path()));
    QCOMPARE(common::rememberedWindowSize("Form15", dir.path()),
             (common::WindowSize{QSize(1300, 720), false}));
    QCOMPARE(common::rememberedWindowSize("Form7", dir.path()), (common::WindowSize{QSize(1100, 650), true}));
    QVERIFY(!common::rememberedWindowSize("Form8", dir.path()));
    QFile file(QDir(dir.path()).filePath(QLatin1String(common::kWindowSizesFileName)));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(file.permissions() & others, QFileDevice::Permissions());
    QVERIFY(file.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // One line per window, whatever was written before.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"Form7=1100x650,max", "Form15=1300x720"}));
    file.close();
    // A junk line is dropped at the next write; the other windows stay.
    QVERIFY(file.open(QIODevice::Append));
    file.write("Form8=huge\n");
    file.close();
    QVERIFY(!common::rememberedWindowSize("Form8", dir.path()));
    QVERIFY(common::rememberWindowSize("Form8", {QSize(900, 700), false}, dir.path()));
    QCOMPARE(common::rememberedWindowSize("Form7", dir.path()), (common::WindowSize{QSize(1100, 650), true}));
    QCOMPARE(common::rememberedWindowSize("Form8", dir.path()), (common::WindowSize{QSize(900, 700), false}));
    // A size no later start would take back is not written.
    QVERIFY(!common::rememberWindowSize("Form8", {QSize(100, 700), false}, dir.path()));
    QCOMPARE(common::rememberedWindowSize("Form8", dir.path()), (common::WindowSize{QSize(900, 700), false}));
}

// Grown by 300 × 120, each control moves by `shift` and grows by `growth`.
void TestWindowFit::controlsKeepTheirEdges_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<QSize>("growth");
    const QPoint none(0, 0), right(300, 0), down(0, 120), corner(300, 120);
    const QSize same(0, 0), all(300, 120);
    auto row = [](const char* window, const char* control, QPoint shift, QSize growth) {
        QTest::addRow("%s %s", window, control) << window << control << shift << growth;
    };
    // The query window: the list takes the room, the criteria stay, the buttons keep right.
    row("Form15", "DBGrid1", none, all);
    row("Form15", "Image1", none, all);
    row("Form15", "Edit1", none, same);
    row("Form15", "ComboBox1", none, same);
    row("Form15", "Edit2", none, same);
    row("Form15", "Label_count", none, same);
    row("Form15", "Image2", right, same);
    row("Form15", "Image4", right, same);
    row("Form15", "Image8", right, same);
    // The maintenance window: the list takes the room; the search line, the form and the
    // buttons below it keep to the bottom, the buttons also to the right.
    row("Form7", "DBGrid1", none, all);
    row("Form7", "ComboBox1", none, same);
    row("Form7", "Panel1", none, same);
    row("Form7", "Edit2", down, same);
    row("Form7", "Image6", down, same);
    row("Form7", "DBEdit1", down, same);
    row("Form7", "DBEdit22", down, same);
    row("Form7", "Image2", corner, same);
    row("Form7", "Image5", corner, same);
    row("Form7", "Image1", right, same);
    // The diet record: the entry grid takes the room and the day list the height; the
    // entry line and the buttons keep to the bottom, those at the right also to the right.
    row("Form8", "DBGrid1", none, all);
    row("Form8", "DBGrid2", none, QSize(0, 120));
    row("Form8", "ComboBox1", down, same);
    row("Form8", "ComboBox2", corner, same);
    row("Form8", "LabeledEdit1", down, same);
    row("Form8", "Image8", corner, same);
    row("Form8", "Image9", corner, same);
    row("Form8", "Image12", down, same);
    row("Form8", "Image6", down, same);
    row("Form8", "Button1", down, same);
    row("Form8", "Image5", corner, same);
    row("Form8", "Image2", right, same);
}

void TestWindowFit::controlsKeepTheirEdges() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QPoint, shift);
    QFETCH(QSize, growth);
    FixtureStore fixture;
    auto db = fixture.open();
    std::unique_ptr<QDialog> w(factoryOf(window)(*db));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->size(), designOf(window));
    QCOMPARE(w->minimumSize(), designOf(window)); // never smaller than it was drawn for
    auto* c = testsupport::child<QWidget>(w.get(), control);
    moveOver(testsupport::child<QWidget>(w.get(), window == "Form7" ? "v" : "Image1")); // buttons at rest
    const QRect before = c->geometry();
    w->resize(designOf(window) + QSize(300, 120));
    QTRY_COMPARE(w->size(), designOf(window) + QSize(300, 120));
    const QRect after = c->geometry();
    QCOMPARE(after.topLeft() - before.topLeft(), shift);
    QCOMPARE(after.size() - before.size(), growth);
}

void TestWindowFit::backToTheDesign_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Form15") << "Form15";
    QTest::newRow("Form7") << "Form7";
    QTest::newRow("Form8") << "Form8";
}

// Grown, maximised and shrunk back: every control stands where it stood.
void TestWindowFit::backToTheDesign() {
    QFETCH(QString, window);
    FixtureStore fixture;
    auto db = fixture.open();
    std::unique_ptr<QDialog> w(factoryOf(window)(*db));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QHash<QString, QRect> design;
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->objectName().isEmpty())
            design[c->objectName()] = c->geometry();
    QVERIFY(design.size() > 10);
    w->resize(designOf(window) + QSize(250, 90));
    w->resize(designOf(window) + QSize(40, 300));
    w->resize(designOf(window));
    QTRY_COMPARE(w->size(), designOf(window));
    for (auto it = design.begin(); it != design.end(); ++it)
        QVERIFY2(testsupport::child<QWidget>(w.get(), it.key())->geometry() == it.value(),
                 qPrintable(it.key()));
}

void TestWindowFit::sizeRemembered_data() {
    backToTheDesign_data();
}

void TestWindowFit::sizeRemembered() {
    QFETCH(QString, window);
    FixtureStore fixture;
    auto db = fixture.open();
    // Taller only: the test screen is narrower than the food windows.
    const QSize grown = designOf(window) + QSize(0, 60);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().height() >= grown.height());
    int designGridHeight = 0;
    {
        std::unique_ptr<QDialog> w(factoryOf(window)(*db));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        designGridHeight = testsupport::child<QTableView>(w.get(), "DBGrid1")->height();
        w->resize(grown);
        QTRY_COMPARE(w->size(), grown);
        w->close();
    }
    {
        std::unique_ptr<QDialog> w(factoryOf(window)(*db));
        QCOMPARE(w->size(), grown);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_COMPARE(w->size(), grown);
        // The grid stands at its grown size at once.
        QCOMPARE(testsupport::child<QTableView>(w.get(), "DBGrid1")->height(), designGridHeight + 60);
        w->close();
    }
    // A size larger than any screen opens cut to the screen; one smaller than the design
    // opens at the design.
    QVERIFY(common::rememberWindowSize(window, {QSize(9000, 9000), false}));
    {
        std::unique_ptr<QDialog> w(factoryOf(window)(*db));
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QCOMPARE(w->size(), screen.expandedTo(designOf(window)));
    }
    QVERIFY(common::rememberWindowSize(window, {QSize(300, 300), false}));
    {
        std::unique_ptr<QDialog> w(factoryOf(window)(*db));
        QCOMPARE(w->size(), designOf(window));
    }
}

// A button raised by the mouse in a grown window goes back to its place in that window.
void TestWindowFit::raisedButtonRestsWhereItMoved() {
    FixtureStore fixture;
    auto db = fixture.open();
    TForm7 w(nullptr, *db);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* save = testsupport::child<gui::ImageButton>(w, "Image2");
    moveOver(testsupport::child<QWidget>(w, "v"));
    const int rest = save->y();
    moveOver(save);
    QCOMPARE(save->y(), rest - 3); // raised
    w.resize(w.size() + QSize(0, 100));
    QTRY_COMPARE(w.height(), 690);
    moveOver(testsupport::child<QWidget>(w, "v"));
    QCOMPARE(save->y(), rest + 100);
    moveOver(save);
    QCOMPARE(save->y(), rest + 97);
}

void TestWindowFit::dietGridRows_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("leastRows");
    // A maximised window on a 1366 × 768 laptop screen, with and without its title bar and
    // the desktop's panel.
    QTest::newRow("1366x700") << QSize(1366, 700) << 12;
    QTest::newRow("1366x768") << QSize(1366, 768) << 12;
    QTest::newRow("smallest wide") << QSize(1200, 700) << 12;
}

// At the size of a laptop screen the entry grid shows a long day whole.
void TestWindowFit::dietGridRows() {
    QFETCH(QSize, size);
    QFETCH(int, leastRows);
    FixtureStore fixture;
    auto db = fixture.open();
    TForm8 w(nullptr, *db);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* grid = testsupport::child<QTableView>(w, "DBGrid1");
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int designRows = grid->viewport()->height() / rowHeight;
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    const int rows = grid->viewport()->height() / rowHeight;
    qInfo("entry grid rows: %d at 798x618, %d at %dx%d", designRows, rows, size.width(), size.height());
    QVERIFY2(rows >= leastRows, qPrintable(QString::number(rows)));
    // The grid runs down to the totals line, and that stays just above the bottom buttons.
    auto* totals = testsupport::child<QLabel>(w, "TotalsLabel");
    QVERIFY(totals->geometry().top() > grid->geometry().bottom());
    QVERIFY(totals->geometry().top() - grid->geometry().bottom() < 8);
    const int buttonsTop = testsupport::child<QWidget>(w, "Button1")->geometry().top();
    QVERIFY(buttonsTop > totals->geometry().bottom());
    QVERIFY(buttonsTop - totals->geometry().bottom() < 60);
    // The entry boxes stand right of the grid, the first at its top.
    auto* kinds = testsupport::child<QWidget>(w, "ComboBox1");
    QVERIFY(kinds->geometry().left() > grid->geometry().right());
    QVERIFY(kinds->geometry().top() - grid->geometry().top() < 60);
}

// Grown taller but not wide enough for the entry column, every pixel of the added height
// goes to the grid.
void TestWindowFit::dietGridTallerWhenNarrow() {
    FixtureStore fixture;
    auto db = fixture.open();
    TForm8 w(nullptr, *db);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* grid = testsupport::child<QTableView>(w, "DBGrid1");
    const QRect design = grid->geometry();
    w.resize(1199, 768);
    QTRY_COMPARE(w.size(), QSize(1199, 768));
    QCOMPARE(grid->geometry(), design.adjusted(0, 0, 1199 - 798, 768 - 618));
}

void TestWindowFit::dietControlsApart_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("design") << QSize(798, 618);
    QTest::newRow("narrow, taller") << QSize(1199, 700);
    QTest::newRow("smallest wide") << QSize(1200, 618);
    QTest::newRow("1366x700") << QSize(1366, 700);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

// No visible control covers another, and each stands whole inside the window.
void TestWindowFit::dietControlsApart() {
    QFETCH(QSize, size);
    FixtureStore fixture;
    auto db = fixture.open();
    TForm8 w(nullptr, *db);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    moveOver(testsupport::child<QWidget>(w, "Image1")); // buttons at rest
    QList<QWidget*> shown;
    for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible() && c->objectName() != QLatin1String("Image1") &&
            c->objectName() != QLatin1String("qt_size_grip") && !qobject_cast<QSizeGrip*>(c))
            shown << c;
    QVERIFY(shown.size() > 15);
    // The arrow panels are laid over their own lists' buttons on purpose.
    const QSet<QString> over{"Panel1+ComboBox1", "Panel2+ComboBox2"};
    for (QWidget* a : shown) {
        QVERIFY2(w.rect().contains(a->geometry()), qPrintable(a->objectName()));
        if (auto* label = qobject_cast<QLabel*>(a))
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
        for (QWidget* b : shown) {
            if (a == b || over.contains(a->objectName() + "+" + b->objectName()) ||
                over.contains(b->objectName() + "+" + a->objectName()))
                continue;
            QVERIFY2(!a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + " / " + b->objectName()));
        }
    }
}

void TestWindowFit::altClicksTheButton() {
    FixtureStore fixture;
    auto db = fixture.open();
    TForm15 w(nullptr, *db, nullptr);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* all = testsupport::child<gui::ImageButton>(w, "Image2");
    QCOMPARE(all->label(), QStringLiteral("全部(A)"));
    QCOMPARE(all->shortcut(), QKeySequence(Qt::ALT | Qt::Key_A));
    // Alt+X is 退出: the window closes as the button closes it.
    QTest::keyClick(testsupport::child<QLineEdit>(w, "Edit1"), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!w.isVisible());
}

// In the diet record Alt and a button's letter do what a click does, from whichever box
// has the focus; no two buttons share a letter.
void TestWindowFit::dietAltLetters() {
    FixtureStore fixture;
    auto db = fixture.open();
    TForm8 w(nullptr, *db);
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSet<QKeySequence> keys;
    int labelled = 0;
    for (gui::ImageButton* b : w.findChildren<gui::ImageButton*>()) {
        if (b->shortcut().isEmpty())
            continue;
        ++labelled;
        QVERIFY2(!keys.contains(b->shortcut()), qPrintable(b->objectName()));
        keys.insert(b->shortcut());
    }
    QCOMPARE(labelled, 10); // all but the close mark and the two list arrows
    auto* days = testsupport::child<QTableView>(w, "DBGrid2");
    QCOMPARE(days->model()->rowCount(), 0);
    // Alt+N adds a day, typed in the weight box, whose own filter refuses letters.
    QTest::keyClick(testsupport::child<QLineEdit>(w, "LabeledEdit1"), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(days->model()->rowCount(), 1);
    QVERIFY(testsupport::child<QLineEdit>(w, "LabeledEdit1")->text().isEmpty());
    // Alt+A adds the typed food to that day.
    auto* names = testsupport::child<QComboBox>(w, "ComboBox2");
    const QString food = names->itemText(0);
    QVERIFY(!food.isEmpty());
    names->setEditText(food);
    testsupport::child<QLineEdit>(w, "LabeledEdit1")->setText(QStringLiteral("50"));
    QTest::keyClick(names->lineEdit(), Qt::Key_A, Qt::AltModifier);
    auto* entries = testsupport::child<QTableView>(w, "DBGrid1");
    QCOMPARE(entries->model()->rowCount(), 1);
    QCOMPARE(entries->model()->index(0, 0).data().toString(), food);
    QVERIFY(gui::MessageBox::shown().isEmpty());
    // Alt+X leaves.
    QTest::keyClick(names->lineEdit(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!w.isVisible());
}

void TestWindowFit::altLetterShownUnderlined() {
    // The label is drawn with its letter underlined: the picture differs from one drawn
    // without the mark only below the letter.
    gui::ImageButton marked(QStringLiteral("退出(&X)"), nullptr);
    gui::ImageButton plain(QStringLiteral("退出(X)"), nullptr);
    for (gui::ImageButton* b : {&marked, &plain})
        b->resize(104, 34);
    const QImage a = marked.grab().toImage();
    const QImage b = plain.grab().toImage();
    QCOMPARE(plain.label(), marked.label());
    QVERIFY(a != b);
    int top = a.height(), bottom = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY2(top > a.height() / 2, qPrintable(QString::number(top))); // under the text line, not in it
    QVERIFY(bottom - top < 4);
    QVERIFY(plain.shortcut().isEmpty());
}

void TestWindowFit::f1OpensTheGuide() {
    FixtureStore fixture;
    TForm1::setProcessEnd([] {});
    TForm1 main(common::Config::load());
    main.show();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    ModalHook modal;
    QString shownText;
    modal.act = [&](QDialog* window) {
        shownText = testsupport::child<QTextBrowser>(window, "TextBrowser1")->toPlainText();
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("帮助")));
    };
    QTest::keyClick(&main, Qt::Key_F1);
    QCOMPARE(modal.opened, QStringList{QStringLiteral("HelpWindow")});
    QVERIFY(shownText.contains(QStringLiteral("膳食记录")));
    // 帮助 on the main window opens the same guide, and so does its Alt+H.
    QCOMPARE(testsupport::child<gui::ImageButton>(main, "Image15")->label(), QStringLiteral("帮助(H)"));
    QTest::mouseClick(testsupport::child<gui::ImageButton>(main, "Image15"), Qt::LeftButton);
    QTest::keyClick(&main, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(modal.opened.size(), 3);
    // F1 inside another window opens it over that window.
    QWidget* openedOver = nullptr;
    modal.act = [&](QDialog* window) { openedOver = window->parentWidget(); };
    FixtureStore other;
    auto db = other.open();
    TForm15 query(&main, *db, nullptr);
    query.show();
    QApplication::setActiveWindow(&query);
    QVERIFY(QTest::qWaitForWindowActive(&query));
    QTest::keyClick(testsupport::child<QLineEdit>(query, "Edit1"), Qt::Key_F1);
    QCOMPARE(openedOver, static_cast<QWidget*>(&query));
    QVERIFY(gui::MessageBox::shown().isEmpty());
    TForm1::setProcessEnd({});
}

void TestWindowFit::guideCoversTheDay() {
    const QString guide = HelpWindow::guideText();
    for (const char* part : {"客户", "个人信息", "膳食记录", "营养分析", "打印", "随访", "备份"})
        QVERIFY2(guide.contains(QString::fromUtf8(part)), part);
    // Every link of the guide leads to one of its own sections.
    HelpWindow w(nullptr);
    auto* browser = testsupport::child<QTextBrowser>(w, "TextBrowser1");
    QVERIFY(!browser->openExternalLinks());
    const QStringList anchors{"client", "profile", "diet", "analysis", "print", "visit", "backup"};
    for (const QString& a : anchors) {
        QVERIFY2(guide.contains(QStringLiteral("href=\"#%1\"").arg(a)), qPrintable(a));
        QVERIFY2(guide.contains(QStringLiteral("id=\"%1\"").arg(a)), qPrintable(a));
    }
    QCOMPARE(guide.count(QStringLiteral("href=")), guide.count(QStringLiteral("href=\"#")));
}

void TestWindowFit::captionsNameHer_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QString>("caption");
    for (const char* window : {"Form8", "WeightGainWindow"}) {
        const QString base =
            QString::fromLatin1(window) == "Form8" ? QStringLiteral("膳食记录") : QStringLiteral("体重增长");
        QTest::addRow("%s, named", window) << window << QVariant(QStringLiteral("李娜")) << base + " — 李娜";
        QTest::addRow("%s, blanks trimmed", window)
            << window << QVariant(QStringLiteral(" 李娜 ")) << base + " — 李娜";
        QTest::addRow("%s, no name", window) << window << QVariant() << base;
        QTest::addRow("%s, blank name", window) << window << QVariant(QStringLiteral("  ")) << base;
    }
}

void TestWindowFit::captionsNameHer() {
    QFETCH(QString, window);
    QFETCH(QVariant, name);
    QFETCH(QString, caption);
    FixtureStore fixture;
    auto db = fixture.open();
    store::Query q(*db);
    q.setSql(QStringLiteral("update personinf set name=:n"));
    q.bind(QStringLiteral("n"), name);
    q.execute();
    std::unique_ptr<QDialog> w(window == "Form8" ? static_cast<QDialog*>(new TForm8(nullptr, *db))
                                                 : new WeightGainWindow(nullptr, *db));
    QCOMPARE(w->windowTitle(), caption);
}

QTEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
