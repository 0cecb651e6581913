#include "common/paths.h"
#include "gui/message_box.h"
#include "gui/recipes/recipe_pictures_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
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

// A program folder of its own for each case, with the pictures a case asks for.
struct ProgramFolder {
    QTemporaryDir dir;
    ProgramFolder() { common::setAppDirOverride(dir.path()); }
    ~ProgramFolder() { common::setAppDirOverride({}); }
    QString sp() const { return QDir(dir.path()).filePath(QStringLiteral("sp")); }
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
    return w.Image1->grab().toImage().pixel(p);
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
    TForm6 w(nullptr);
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
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        shown << w.ComboBox1->itemText(i);
    QCOMPARE(shown, expected);
    QVERIFY(!w.ComboBox1->isEditable());
    QCOMPARE(w.windowTitle(), QStringLiteral("推荐食谱"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.Image1->size(), QSize(675, 456));
    QCOMPARE(w.Label2->text(), QStringLiteral("双击关闭"));
    QVERIFY(w.Label2->font().bold());
    QCOMPARE(w.picturePath(expected[2]),
             QDir(folder.sp()).filePath(QStringLiteral("孕早期食谱（1-3个月）.jpg")));
}

void TestRecipeWindow::openingShowsTheFirstPictureAndAChoiceShowsItsOwn() {
    ProgramFolder folder;
    const QStringList titles = TForm6::titles();
    folder.writePicture(titles[0], QColor(200, 40, 40));
    folder.writePicture(titles[2], QColor(40, 160, 60));
    folder.writePicture(titles[22], QColor(40, 60, 200));
    TForm6 w(nullptr);
    QVERIFY(w.Image1->image().isNull()); // nothing until the window is on screen
    w.show();
    QCOMPARE(w.ComboBox1->currentIndex(), 0);
    QVERIFY(near(shownAt(w, {337, 228}), QColor(200, 40, 40)));
    w.ComboBox1->setCurrentIndex(2); // the full-width parentheses are part of the file name
    QVERIFY(near(shownAt(w, {337, 228}), QColor(40, 160, 60)));
    w.ComboBox1->setCurrentIndex(22); // and so is the enumeration comma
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
    TForm6 w(nullptr);
    w.show();
    QVERIFY(MessageBox::shown().isEmpty());
    w.ComboBox1->setCurrentIndex(7);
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
    TForm6 w(nullptr);
    w.show();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().at(0).text.contains(titles[0] + QStringLiteral(".jpg")));
    QVERIFY(w.Image1->image().isNull());
    // An error box closing over the window does not count as a new opening.
    w.hide();
    w.show();
    QCOMPARE(MessageBox::shown().size(), 1);
    for (int index : {4, 12, 23}) {
        w.ComboBox1->setCurrentIndex(index);
        QCOMPARE(MessageBox::shown().last().text.contains(titles[index] + QStringLiteral(".jpg")), true);
    }
    QCOMPARE(MessageBox::shown().size(), 4);
    QVERIFY(w.Image1->image().isNull());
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
    TForm6 w(nullptr);
    w.show();
    QCOMPARE(w.Image1->image().size(), QSize(875, 556)); // kept at its own size
    const QImage shown = w.Image1->grab().toImage();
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
    TForm6 w(nullptr);
    w.show();
    const QImage shown = w.grab().toImage();
    const QPoint origin = w.Image1->pos();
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
    TForm6 w(nullptr);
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
    TForm6 w(nullptr);
    w.show();
    QCOMPARE(w.Image4->y(), -4);
    moveOver(w.Image4);
    QCOMPARE(w.Image4->y(), -7);
    moveOver(w.Image1); // the picture does not put it back
    QCOMPARE(w.Image4->y(), -7);
    moveOver(w.Image2);
    QCOMPARE(w.Image4->y(), -4);

    QCOMPARE(w.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    moveOver(w.Label2);
    QCOMPARE(w.Label2->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.Label2, &leave);
    QCOMPARE(w.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

void TestRecipeWindow::arrowOpensTheList() {
    ProgramFolder folder;
    folder.writePicture(TForm6::titles()[0], QColor(200, 40, 40));
    TForm6 w(nullptr);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The arrow lies over the list's own button.
    const QRect arrow(w.Panel1->mapTo(&w, QPoint(0, 0)), w.Panel1->size());
    QVERIFY(w.ComboBox1->geometry().contains(arrow));
    QVERIFY(arrow.right() == w.ComboBox1->geometry().right() - 1);
    QTest::mouseClick(w.Image3, Qt::LeftButton);
    QTRY_VERIFY(w.ComboBox1->view()->isVisible());
    w.ComboBox1->hidePopup();
}

QTEST_MAIN(TestRecipeWindow)
#include "test_recipe_window.moc"
