// The shared window parts: buttons made from a window's table, the glyph buttons and the
// panel that lays an arrow over a drop-down list's own button.
#include "gui/theme.h"
#include "gui/widgets/button_table.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TestWindowParts : public QObject {
    Q_OBJECT
private slots:
    void tableMakesNamedPlacedButtons();
    void hoverAndRestTopsComeFromTheTable();
    void buttonsReachTheirMembers();
    void panelLiesOverTheListsButton_data();
    void panelLiesOverTheListsButton();
    void dropArrowClickLeavesTheFocus();
    void wordButtonTakesTheFocusOnPress();
};

namespace {
using gui::Glyph;

constexpr gui::ButtonPlace kTable[] = {
    {"Save", "保存", 10, 20, 100, 30, 17, 20},
    {"Close", "关闭", 300, 5, 26, 26, 2, 6, Glyph::Close},
    {"Find", "查找", 200, 60, 30, 30, 57, 60, Glyph::Magnifier},
};

QPoint middle(const QWidget* w) {
    return w->rect().center();
}
} // namespace

void TestWindowParts::tableMakesNamedPlacedButtons() {
    QWidget window;
    const QList<gui::ImageButton*> buttons = gui::placeButtons(&window, kTable);
    QCOMPARE(buttons.size(), 3);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const gui::ButtonPlace& b = kTable[i];
        gui::ImageButton* button = buttons[i];
        QCOMPARE(button->parentWidget(), &window);
        QCOMPARE(button->objectName(), QString::fromLatin1(b.name));
        QCOMPARE(window.findChild<gui::ImageButton*>(QString::fromLatin1(b.name)), button);
        QCOMPARE(button->geometry(), QRect(b.left, b.top, b.width, b.height));
        QCOMPARE(button->label(), QString::fromUtf8(b.label));
        auto* glyph = qobject_cast<gui::GlyphButton*>(button);
        if (b.glyph == Glyph::None) {
            QVERIFY(!glyph);
            QVERIFY(button->toolTip().isEmpty());
        } else {
            QVERIFY(glyph);
            QCOMPARE(glyph->glyph(), b.glyph);
            // A drawing carries no word: the label is its tooltip.
            QCOMPARE(button->toolTip(), QString::fromUtf8(b.label));
        }
    }
}

void TestWindowParts::hoverAndRestTopsComeFromTheTable() {
    QWidget window;
    const QList<gui::ImageButton*> buttons = gui::placeButtons(&window, kTable);
    gui::ImageButton* close = buttons[1];
    // The design top (5) is not the rest top (6): the first restore moves it there.
    QCOMPARE(close->y(), 5);
    close->raiseToHover();
    QCOMPARE(close->y(), 2);
    close->restore();
    QCOMPARE(close->y(), 6);
    QCOMPARE(close->x(), 300);
}

void TestWindowParts::buttonsReachTheirMembers() {
    QWidget window;
    gui::ImageButton* save = nullptr;
    gui::ImageButton* close = nullptr;
    gui::ImageButton* find = nullptr;
    const QList<gui::ImageButton*> buttons = gui::placeButtons(&window, kTable, {&save, &close, &find});
    QCOMPARE(save, buttons[0]);
    QCOMPARE(close, buttons[1]);
    QCOMPARE(find, buttons[2]);
    QCOMPARE(save->objectName(), QStringLiteral("Save"));
    QCOMPARE(find->objectName(), QStringLiteral("Find"));
}

void TestWindowParts::panelLiesOverTheListsButton_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("glyph");
    QTest::newRow("drop arrow, 21") << 21 << int(Glyph::DropArrow);
    QTest::newRow("word arrow, 23") << 23 << int(Glyph::None);
}

void TestWindowParts::panelLiesOverTheListsButton() {
    QFETCH(int, width);
    QFETCH(int, glyph);
    QWidget window;
    window.resize(400, 200);
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    list->setGeometry(50, 40, 200, 30);
    const gui::DropPanel covered = gui::coverDropButton(
        list, QStringLiteral("Panel9"), QStringLiteral("Arrow9"), width, Glyph(glyph), QStringLiteral("▼"));
    QCOMPARE(covered.panel->objectName(), QStringLiteral("Panel9"));
    QCOMPARE(covered.arrow->objectName(), QStringLiteral("Arrow9"));
    QCOMPARE(covered.panel->parentWidget(), &window);
    QCOMPARE(covered.arrow->parentWidget(), covered.panel);
    // The list spans x 50..249: the panel ends two pixels inside its right edge and stands
    // two pixels in from its top and bottom, over the list's own button.
    QCOMPARE(covered.panel->geometry(), QRect(248 - width, 42, width, 26));
    QCOMPARE(covered.panel->geometry().right(), 247);
    QCOMPARE(covered.arrow->geometry(), QRect(0, 0, width, 26));
    QCOMPARE(qobject_cast<gui::GlyphButton*>(covered.arrow) != nullptr, Glyph(glyph) != Glyph::None);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(covered.arrow, &gui::ImageButton::clicked);
    QTest::mouseClick(covered.arrow, Qt::LeftButton, {}, middle(covered.arrow));
    QCOMPARE(clicks.count(), 1);
    // A release away from the arrow is no click.
    QTest::mousePress(covered.arrow, Qt::LeftButton, {}, middle(covered.arrow));
    QTest::mouseRelease(covered.arrow, Qt::LeftButton, {}, QPoint(width + 5, 5));
    QCOMPARE(clicks.count(), 1);
}

void TestWindowParts::dropArrowClickLeavesTheFocus() {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(0, 0, 100, 30);
    auto* list = new QComboBox(&window);
    list->setGeometry(0, 40, 200, 30);
    const gui::DropPanel covered = gui::coverDropButton(list, QStringLiteral("P"), QStringLiteral("A"), 21);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(covered.arrow->focusPolicy(), Qt::NoFocus);
    QSignalSpy clicks(covered.arrow, &gui::ImageButton::clicked);
    QTest::mouseClick(covered.arrow, Qt::LeftButton, {}, middle(covered.arrow));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TestWindowParts::wordButtonTakesTheFocusOnPress() {
    // The contrast: a word button takes the focus on press, so an editor elsewhere commits.
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(0, 0, 100, 30);
    const QList<gui::ImageButton*> buttons = gui::placeButtons(&window, std::span(kTable, 1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, middle(buttons[0]));
    QCOMPARE(QApplication::focusWidget(), buttons[0]);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    TestWindowParts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_parts.moc"
