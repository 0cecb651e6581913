// The food query window driven as a user: the kind, name and nutrient searches, their
// checks in order, clearing the criteria, the hand-back into the opener's food-name box.
#include "food_fixture.h"
#include "window_driver.h"

#include "gui/foods/food_query_window.h"
#include "gui/foods/food_widgets.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/widgets/picture.h"
#include "store/row_set.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using foodtest::FoodFixture;
using gui::MessageBox;

namespace {
const QString kAllFoodsSql = QStringLiteral("select * from Foodnurti");

struct Window {
    FoodFixture fixture;
    QComboBox opener; // stands for the diet record's food-name box
    std::unique_ptr<TForm15> w;
    Window() {
        opener.setEditable(true);
        opener.setEditText(QStringLiteral("原来的食物"));
        w = std::make_unique<TForm15>(nullptr, *fixture.db, &opener);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    QStringList listed() const { return foodtest::gridNames(w->DBGrid1); }
};
} // namespace

class TestFoodQueryWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void opensWithEveryFoodAndNoCriterion();
    void kindFilter();
    void kindFilterWithoutKind();
    void emptyKindThenDoubleClick();
    void nameSearch_data();
    void nameSearch();
    void nutrientFilterChecksInOrder_data();
    void nutrientFilterChecksInOrder();
    void nutrientFilter_data();
    void nutrientFilter();
    void allFoodsAfterASearch();
    void clearKeepsTheResult();
    void doubleClickHandsBackExactlyTheName();
    void closingHandsNothingBack_data();
    void closingHandsNothingBack();
    void arrowsOpenTheirLists();
    void hover_data();
    void hover();
};

void TestFoodQueryWindow::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
}

void TestFoodQueryWindow::init() {
    MessageBox::clearRecord();
}

void TestFoodQueryWindow::opensWithEveryFoodAndNoCriterion() {
    Window t;
    QCOMPARE(t.listed(), t.fixture.names(kAllFoodsSql));
    QCOMPARE(t.w->ComboBox1->currentIndex(), -1);
    QCOMPARE(t.w->ComboBox2->currentIndex(), -1);
    QCOMPARE(t.w->ComboBox3->currentIndex(), -1);
    QVERIFY(t.w->Edit1->text().isEmpty());
    QVERIFY(t.w->Edit2->text().isEmpty());
    QCOMPARE(t.w->ComboBox1->count(), 7);
    QCOMPARE(t.w->ComboBox1->itemText(0), QStringLiteral("01   谷类及制品"));
    QCOMPARE(t.w->ComboBox1->itemText(6), QStringLiteral("21   其他"));
    QCOMPARE(t.w->ComboBox2->count(), 14);
    QCOMPARE(t.w->ComboBox3->count(), 3);
    // The grid's titles and widths are those of the food field table.
    const QAbstractItemModel* m = t.w->DBGrid1->model();
    QCOMPARE(m->columnCount(), 22);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("食物编号"));
    QCOMPARE(m->headerData(21, Qt::Horizontal).toString(), QStringLiteral("晒"));
    QCOMPARE(t.w->DBGrid1->columnWidth(1), 84);
    QCOMPARE(t.w->DBGrid1->columnWidth(12), 54);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestFoodQueryWindow::kindFilter() {
    Window t;
    foodtest::pick(t.w->ComboBox1, 0);         // 01 谷类及制品
    t.w->Edit1->setText(QStringLiteral("猪")); // other criteria are not combined
    foodtest::click(t.w->Image5);
    QCOMPARE(t.listed(), (QStringList{"稻米（代表值）", "大米", "糯米"}));
    foodtest::pick(t.w->ComboBox1, 4); // 08 畜肉类及制品
    foodtest::click(t.w->Image5);
    QCOMPARE(t.listed(), QStringList{"猪肉（瘦）"});
}

void TestFoodQueryWindow::kindFilterWithoutKind() {
    Window t;
    foodtest::click(t.w->Image6);
    foodtest::click(t.w->Image5);
    QCOMPARE(MessageBox::shownTexts(), QStringList{"选择食物类别！"});
    QCOMPARE(t.w->focusWidget(), t.w->ComboBox1);
    QCOMPARE(t.listed(), t.fixture.names(kAllFoodsSql)); // the previous result stays
}

void TestFoodQueryWindow::emptyKindThenDoubleClick() {
    Window t;
    foodtest::pick(t.w->ComboBox1, 6); // 21 其他: no foods
    foodtest::click(t.w->Image5);
    QVERIFY(t.listed().isEmpty());
    QTest::mouseDClick(t.w->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(MessageBox::shownTexts(), QStringList{"没有选定或无食物信息！"});
    QVERIFY(t.w->isVisible());
    QCOMPARE(t.opener.currentText(), QStringLiteral("原来的食物"));
}

void TestFoodQueryWindow::nameSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("米 anywhere in the name") << "米" << QStringList{"稻米（代表值）", "大米", "糯米"};
    QTest::newRow("short code dm") << "dm" << QStringList{"稻米（代表值）", "大米"};
    QTest::newRow("short code DM") << "DM" << QStringList{"稻米（代表值）", "大米"};
    QTest::newRow("name and code, once") << "ad" << QStringList{"AD钙奶"};
    QTest::newRow("percent") << "大%菜" << QStringList{"大白菜（代表值）"};
    QTest::newRow("underscore") << "苹_" << QStringList{"苹果（代表值）"};
    QTest::newRow("quote is harmless") << "'" << QStringList{};
    QTest::newRow("semicolon is harmless") << "米'; delete from Foodnurti; --" << QStringList{};
}

void TestFoodQueryWindow::nameSearch() {
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    Window t;
    const int foods = t.fixture.foodCount();
    foodtest::type(t.w->Edit1, typed);
    foodtest::click(t.w->Image6);
    QCOMPARE(t.listed(), listed);
    QCOMPARE(t.fixture.foodCount(), foods);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestFoodQueryWindow::nutrientFilterChecksInOrder_data() {
    QTest::addColumn<int>("nutrient");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("valueAfter");
    QTest::newRow("nothing chosen") << -1 << -1 << ""
                                    << "请选择要过滤的 ‘营养成份’！"
                                    << "ComboBox2"
                                    << "";
    QTest::newRow("no nutrient, the rest given") << -1 << 1 << "100"
                                                 << "请选择要过滤的 ‘营养成份’！"
                                                 << "ComboBox2"
                                                 << "100";
    QTest::newRow("no operator") << 0 << -1 << "abc"
                                 << "请选择过滤符号！"
                                 << "ComboBox3"
                                 << "abc";
    QTest::newRow("no number") << 0 << 1 << "   "
                               << "请选择要过滤的条件！"
                               << "Edit2"
                               << "   ";
    QTest::newRow("fraction") << 0 << 1 << "1.5"
                              << "请输入数值！"
                              << "Edit2"
                              << "";
    QTest::newRow("trailing blank") << 0 << 1 << "12 "
                                    << "请输入数值！"
                                    << "Edit2"
                                    << "";
    QTest::newRow("letters") << 0 << 1 << "abc"
                             << "请输入数值！"
                             << "Edit2"
                             << "";
    QTest::newRow("beyond 32 bits") << 0 << 1 << "2147483648"
                                    << "请输入数值！"
                                    << "Edit2"
                                    << "";
}

void TestFoodQueryWindow::nutrientFilterChecksInOrder() {
    QFETCH(int, nutrient);
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, valueAfter);
    Window t;
    foodtest::pick(t.w->ComboBox1, 0);
    foodtest::click(t.w->Image5);
    const QStringList before = t.listed();
    if (nutrient >= 0)
        foodtest::pick(t.w->ComboBox2, nutrient);
    if (op >= 0)
        foodtest::pick(t.w->ComboBox3, op);
    foodtest::type(t.w->Edit2, value);
    foodtest::click(t.w->Image7);
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(t.w->focusWidget()->objectName(), focus);
    QCOMPARE(t.w->Edit2->text(), valueAfter);
    QCOMPARE(t.listed(), before);                       // the list keeps its result
    QCOMPARE(t.w->ComboBox2->currentIndex(), nutrient); // the other criteria stay
    QCOMPARE(t.w->ComboBox3->currentIndex(), op);
}

void TestFoodQueryWindow::nutrientFilter_data() {
    QTest::addColumn<QString>("nutrient");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("能量 >= 347") << "能量"
                                 << ">="
                                 << "347" << QStringList{"大米", "糯米", "白砂糖", "强化营养粉"};
    QTest::newRow("蛋白质 = 0") << "蛋白质"
                                << "="
                                << "0" << QStringList{"白砂糖"};
    QTest::newRow("能量 <= 53") << "能量"
                                << "<="
                                << "53" << QStringList{"大白菜（代表值）", "苹果（代表值）"};
    QTest::newRow("维生素B2 is vitb2") << "维生素B2"
                                       << ">="
                                       << "1" << QStringList{"强化营养粉"};
    QTest::newRow("leading blanks and a plus") << "脂肪"
                                               << ">="
                                               << "  +8" << QStringList{"鸡蛋（代表值）", "强化营养粉"};
    QTest::newRow("minus five") << "硒"
                                << ">="
                                << "-5" << QStringList{"稻米（代表值）", "豆腐（代表值）", "大白菜（代表值）",
                                                       "苹果（代表值）", "猪肉（瘦）",     "鸡蛋（代表值）"};
}

void TestFoodQueryWindow::nutrientFilter() {
    QFETCH(QString, nutrient);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QStringList, listed);
    Window t;
    foodtest::pick(t.w->ComboBox2, t.w->ComboBox2->findText(nutrient));
    foodtest::pick(t.w->ComboBox3, t.w->ComboBox3->findText(op));
    foodtest::type(t.w->Edit2, value);
    foodtest::click(t.w->Image7);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
    QCOMPARE(t.listed(), listed);
}

void TestFoodQueryWindow::allFoodsAfterASearch() {
    Window t;
    foodtest::type(t.w->Edit1, QStringLiteral("鱼"));
    foodtest::click(t.w->Image6);
    QVERIFY(t.listed().isEmpty());
    foodtest::click(t.w->Image2);
    QCOMPARE(t.listed(), t.fixture.names(kAllFoodsSql));
}

void TestFoodQueryWindow::clearKeepsTheResult() {
    Window t;
    foodtest::pick(t.w->ComboBox1, 0);
    foodtest::type(t.w->Edit1, QStringLiteral("dm"));
    foodtest::pick(t.w->ComboBox2, 1);
    foodtest::pick(t.w->ComboBox3, 2);
    foodtest::type(t.w->Edit2, QStringLiteral("10"));
    foodtest::click(t.w->Image6);
    const QStringList result = t.listed();
    QCOMPARE(result, (QStringList{"稻米（代表值）", "大米"}));
    foodtest::click(t.w->Image3);
    QCOMPARE(t.w->ComboBox1->currentIndex(), -1);
    QCOMPARE(t.w->ComboBox2->currentIndex(), -1);
    QCOMPARE(t.w->ComboBox3->currentIndex(), -1);
    QCOMPARE(t.w->ComboBox1->currentText(), QString());
    QVERIFY(t.w->Edit1->text().isEmpty());
    QVERIFY(t.w->Edit2->text().isEmpty());
    QCOMPARE(t.listed(), result);
    // Cleared means not chosen: the kind filter asks again.
    foodtest::click(t.w->Image5);
    QCOMPARE(MessageBox::shownTexts(), QStringList{"选择食物类别！"});
}

void TestFoodQueryWindow::doubleClickHandsBackExactlyTheName() {
    Window t;
    QSignalSpy edited(&t.opener, &QComboBox::editTextChanged);
    QSignalSpy index(&t.opener, &QComboBox::currentIndexChanged);
    foodtest::pick(t.w->ComboBox1, 4);
    foodtest::click(t.w->Image5);
    foodtest::type(t.w->Edit1, QStringLiteral("米"));
    foodtest::click(t.w->Image6);
    const int row = foodtest::rowOf(t.w->DBGrid1, QStringLiteral("糯米"));
    QVERIFY(row > 0); // not the first row: the row double-clicked counts
    foodtest::doubleClickRow(t.w->DBGrid1, row);
    QCOMPARE(t.opener.currentText(), QStringLiteral("糯米"));
    QCOMPARE(t.opener.lineEdit()->text(), QStringLiteral("糯米"));
    QVERIFY(!t.w->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
    // Setting the box runs no change handling of the opener.
    QCOMPARE(edited.count(), 0);
    QCOMPARE(index.count(), 0);
}

void TestFoodQueryWindow::closingHandsNothingBack_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("退出") << "Image4";
    QTest::newRow("close mark") << "Image8";
}

void TestFoodQueryWindow::closingHandsNothingBack() {
    QFETCH(QString, button);
    Window t;
    foodtest::clickRow(t.w->DBGrid1, 2);
    foodtest::click(t.w->findChild<gui::ImageButton*>(button));
    QVERIFY(!t.w->isVisible());
    QCOMPARE(t.opener.currentText(), QStringLiteral("原来的食物"));
}

void TestFoodQueryWindow::arrowsOpenTheirLists() {
    Window t;
    const std::pair<const char*, QComboBox*> arrows[] = {
        {"Image9", t.w->ComboBox1}, {"Image10", t.w->ComboBox2}, {"Image11", t.w->ComboBox3}};
    for (const auto& [name, list] : arrows) {
        auto* arrow = t.w->findChild<gui::foods::DropArrow*>(QString::fromLatin1(name));
        QVERIFY(arrow);
        // The arrow lies over the list's own drop-down button, at its right end.
        const QRect onWindow(arrow->mapTo(t.w.get(), QPoint(0, 0)), arrow->size());
        QVERIFY(list->geometry().contains(onWindow));
        QVERIFY(onWindow.left() >= list->geometry().right() - 24);
        foodtest::click(arrow);
        QVERIFY(list->view()->isVisible());
        list->hidePopup();
    }
}

void TestFoodQueryWindow::hover_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rest");
    QTest::addColumn<int>("hover");
    QTest::newRow("全部") << "Image2" << 70 << 67;
    QTest::newRow("取消") << "Image3" << 107 << 104;
    QTest::newRow("退出") << "Image4" << 143 << 140;
    QTest::newRow("kind magnifier") << "Image5" << 96 << 93;
    QTest::newRow("name magnifier") << "Image6" << 96 << 93;
    QTest::newRow("nutrient magnifier") << "Image7" << 152 << 149;
    QTest::newRow("close mark") << "Image8" << 29 << 26;
}

void TestFoodQueryWindow::hover() {
    QFETCH(QString, name);
    QFETCH(int, rest);
    QFETCH(int, hover);
    Window t;
    auto* button = t.w->findChild<gui::ImageButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->y(), rest);
    foodtest::moveOver(button);
    QCOMPARE(button->y(), hover);
    foodtest::moveOver(t.w->DBGrid1); // not the background: the button stays raised
    QCOMPARE(button->y(), hover);
    foodtest::moveOver(t.w->Image1);
    QCOMPARE(button->y(), rest);
}

QTEST_MAIN(TestFoodQueryWindow)
#include "test_food_query_window.moc"
