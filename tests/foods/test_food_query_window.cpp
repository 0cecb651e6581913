// The food query window driven as a user: the kind, name and nutrient searches, their
// checks in order, clearing the criteria, the hand-back into the opener's food-name box.
#include "food_fixture.h"
#include "named_child.h"
#include "window_driver.h"

#include "gui/foods/food_query_window.h"
#include "gui/foods/food_widgets.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/widgets/picture.h"
#include "store/row_set.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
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
    QStringList listed() const { return foodtest::gridNames(testsupport::child<QTableView>(w, "DBGrid1")); }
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
    void enterRunsThatSearch_data();
    void enterRunsThatSearch();
    void countFollowsEachSearch();
    void noNumberOrNameIsCut();
    void nameColumnTakesTheSpareWidth();
    void titleClickSorts_data();
    void titleClickSorts();
    void tabGoesInReadingOrder();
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
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox1")->currentIndex(), -1);
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox2")->currentIndex(), -1);
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox3")->currentIndex(), -1);
    QVERIFY(testsupport::child<QLineEdit>(t.w, "Edit1")->text().isEmpty());
    QVERIFY(testsupport::child<QLineEdit>(t.w, "Edit2")->text().isEmpty());
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox1")->count(), 7);
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox1")->itemText(0), QStringLiteral("01   谷类及制品"));
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox1")->itemText(6), QStringLiteral("21   其他"));
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox2")->count(), 14);
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox3")->count(), 3);
    // The grid's titles and widths are those of the food field table.
    const QAbstractItemModel* m = testsupport::child<QTableView>(t.w, "DBGrid1")->model();
    QCOMPARE(m->columnCount(), 22);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("食物编号"));
    QCOMPARE(m->headerData(20, Qt::Horizontal).toString(), QStringLiteral("钠\n毫克"));
    QCOMPARE(m->headerData(21, Qt::Horizontal).toString(), QStringLiteral("硒\n微克"));
    QVERIFY(MessageBox::shown().isEmpty());
    // She starts typing a name at once, and sees how many foods there are.
    QCOMPARE(t.w->focusWidget(), testsupport::child<QLineEdit>(t.w, "Edit1"));
    QCOMPARE(testsupport::child<QLabel>(t.w, "Label_count")->text(),
             QStringLiteral("共找到 %1 种食物").arg(t.fixture.foodCount()));
}

void TestFoodQueryWindow::kindFilter() {
    Window t;
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), 0); // 01 谷类及制品
    testsupport::child<QLineEdit>(t.w, "Edit1")
        ->setText(QStringLiteral("猪")); // other criteria are not combined
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image5"));
    QCOMPARE(t.listed(), (QStringList{"稻米（代表值）", "大米", "糯米"}));
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), 4); // 08 畜肉类及制品
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image5"));
    QCOMPARE(t.listed(), QStringList{"猪肉（瘦）"});
}

void TestFoodQueryWindow::kindFilterWithoutKind() {
    Window t;
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image5"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{"选择食物类别！"});
    QCOMPARE(t.w->focusWidget(), testsupport::child<QComboBox>(t.w, "ComboBox1"));
    QCOMPARE(t.listed(), t.fixture.names(kAllFoodsSql)); // the previous result stays
}

void TestFoodQueryWindow::emptyKindThenDoubleClick() {
    Window t;
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), 6); // 21 其他: no foods
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image5"));
    QVERIFY(t.listed().isEmpty());
    QTest::mouseDClick(testsupport::child<QTableView>(t.w, "DBGrid1")->viewport(), Qt::LeftButton, {},
                       QPoint(40, 40));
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
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit1"), typed);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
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
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), 0);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image5"));
    const QStringList before = t.listed();
    if (nutrient >= 0)
        foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox2"), nutrient);
    if (op >= 0)
        foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox3"), op);
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit2"), value);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image7"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(t.w->focusWidget()->objectName(), focus);
    QCOMPARE(testsupport::child<QLineEdit>(t.w, "Edit2")->text(), valueAfter);
    QCOMPARE(t.listed(), before); // the list keeps its result
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox2")->currentIndex(),
             nutrient); // the other criteria stay
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox3")->currentIndex(), op);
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
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox2"),
                   testsupport::child<QComboBox>(t.w, "ComboBox2")->findText(nutrient));
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox3"),
                   testsupport::child<QComboBox>(t.w, "ComboBox3")->findText(op));
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit2"), value);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image7"));
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
    QCOMPARE(t.listed(), listed);
}

void TestFoodQueryWindow::allFoodsAfterASearch() {
    Window t;
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit1"), QStringLiteral("鱼"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    QVERIFY(t.listed().isEmpty());
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image2"));
    QCOMPARE(t.listed(), t.fixture.names(kAllFoodsSql));
}

void TestFoodQueryWindow::clearKeepsTheResult() {
    Window t;
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), 0);
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit1"), QStringLiteral("dm"));
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox2"), 1);
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox3"), 2);
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit2"), QStringLiteral("10"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    const QStringList result = t.listed();
    QCOMPARE(result, (QStringList{"稻米（代表值）", "大米"}));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image3"));
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox1")->currentIndex(), -1);
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox2")->currentIndex(), -1);
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox3")->currentIndex(), -1);
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox1")->currentText(), QString());
    QVERIFY(testsupport::child<QLineEdit>(t.w, "Edit1")->text().isEmpty());
    QVERIFY(testsupport::child<QLineEdit>(t.w, "Edit2")->text().isEmpty());
    QCOMPARE(t.listed(), result);
    // Cleared means not chosen: the kind filter asks again.
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image5"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{"选择食物类别！"});
}

void TestFoodQueryWindow::doubleClickHandsBackExactlyTheName() {
    Window t;
    QSignalSpy edited(&t.opener, &QComboBox::editTextChanged);
    QSignalSpy index(&t.opener, &QComboBox::currentIndexChanged);
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), 4);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image5"));
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit1"), QStringLiteral("米"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    const int row = foodtest::rowOf(testsupport::child<QTableView>(t.w, "DBGrid1"), QStringLiteral("糯米"));
    QVERIFY(row > 0); // not the first row: the row double-clicked counts
    foodtest::doubleClickRow(testsupport::child<QTableView>(t.w, "DBGrid1"), row);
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
    foodtest::clickRow(testsupport::child<QTableView>(t.w, "DBGrid1"), 2);
    foodtest::click(t.w->findChild<gui::ImageButton*>(button));
    QVERIFY(!t.w->isVisible());
    QCOMPARE(t.opener.currentText(), QStringLiteral("原来的食物"));
}

void TestFoodQueryWindow::arrowsOpenTheirLists() {
    Window t;
    const std::pair<const char*, QComboBox*> arrows[] = {
        {"Image9", testsupport::child<QComboBox>(t.w, "ComboBox1")},
        {"Image10", testsupport::child<QComboBox>(t.w, "ComboBox2")},
        {"Image11", testsupport::child<QComboBox>(t.w, "ComboBox3")}};
    for (const auto& [name, list] : arrows) {
        auto* arrow = t.w->findChild<gui::ImageButton*>(QString::fromLatin1(name));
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
    foodtest::moveOver(
        testsupport::child<QTableView>(t.w, "DBGrid1")); // not the background: the button stays raised
    QCOMPARE(button->y(), hover);
    foodtest::moveOver(testsupport::child<gui::Picture>(t.w, "Image1"));
    QCOMPARE(button->y(), rest);
}

void TestFoodQueryWindow::enterRunsThatSearch_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("nutrient");
    QTest::addColumn<int>("op");
    QTest::addColumn<QStringList>("listed"); // what the search lists
    QTest::addColumn<QString>("message");    // or what its check says
    QTest::newRow("name box") << "Edit1"
                              << "米" << -1 << -1 << -1 << QStringList{"稻米（代表值）", "大米", "糯米"}
                              << "";
    QTest::newRow("short code") << "Edit1"
                                << "nm" << -1 << -1 << -1 << QStringList{"糯米"} << "";
    QTest::newRow("number box") << "Edit2"
                                << "0" << -1 << 1 << 0 << QStringList{"白砂糖"} << "";
    QTest::newRow("number box, its checks") << "Edit2"
                                            << "1.5" << -1 << 1 << 1 << QStringList() << "请输入数值！";
    QTest::newRow("number box, no nutrient")
        << "Edit2"
        << "5" << -1 << -1 << -1 << QStringList() << "请选择要过滤的 ‘营养成份’！";
    QTest::newRow("kind list") << "ComboBox1"
                               << "" << 4 << -1 << -1 << QStringList{"猪肉（瘦）"} << "";
    QTest::newRow("operator list") << "ComboBox3"
                                   << "0" << -1 << 1 << 0 << QStringList{"白砂糖"} << "";
}

// Enter in a search box runs its search, with the same checks as its magnifier, and
// never closes the window.
void TestFoodQueryWindow::enterRunsThatSearch() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(int, nutrient);
    QFETCH(int, op);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    Window t;
    const QStringList before = t.listed();
    if (kind >= 0)
        foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), kind);
    if (nutrient >= 0)
        foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox2"), nutrient);
    if (op >= 0)
        foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox3"), op);
    QLineEdit* edit = box == QLatin1String("Edit1") ? testsupport::child<QLineEdit>(t.w, "Edit1")
                                                    : testsupport::child<QLineEdit>(t.w, "Edit2");
    foodtest::type(edit, typed);
    QWidget* target = t.w->findChild<QWidget*>(box);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(t.w->isVisible());
    if (message.isEmpty()) {
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
        QCOMPARE(t.listed(), listed);
    } else {
        QCOMPARE(MessageBox::shownTexts(), QStringList{message});
        QCOMPARE(t.listed(), before);
    }
}

void TestFoodQueryWindow::countFollowsEachSearch() {
    Window t;
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit1"), QStringLiteral("米"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    QCOMPARE(testsupport::child<QLabel>(t.w, "Label_count")->text(), QStringLiteral("共找到 3 种食物"));
    testsupport::child<QLineEdit>(t.w, "Edit1")->setText(QStringLiteral("鱼"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    QCOMPARE(testsupport::child<QLabel>(t.w, "Label_count")->text(), QStringLiteral("共找到 0 种食物"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image2"));
    QCOMPARE(testsupport::child<QLabel>(t.w, "Label_count")->text(),
             QStringLiteral("共找到 %1 种食物").arg(t.fixture.foodCount()));
}

// Every cell and every line of a title fits its column whole, also a long name and
// numbers of many places added to the store.
void TestFoodQueryWindow::noNumberOrNameIsCut() {
    FoodFixture fixture;
    fixture.db->exec(QStringLiteral(
        "insert into Foodnurti (foodid, foodname, dm, foodkind, energy, protein, vitb1, na, se) values"
        " ('10090', '较大婴儿和幼儿配方奶粉（全进口奶源较大婴儿及幼儿配方奶粉2段）', 'JDYEHYEPFNF', '10',"
        "  1234.5, 0.125, 0.0125, 12345.67, -3.25)"));
    QComboBox opener;
    TForm15 w(nullptr, *fixture.db, &opener);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const QString& search : {QString(), QStringLiteral("奶")}) {
        testsupport::child<QLineEdit>(w, "Edit1")->setText(search);
        foodtest::click(testsupport::child<gui::ImageButton>(w, "Image6"));
        const QAbstractItemModel* m = testsupport::child<QTableView>(w, "DBGrid1")->model();
        QVERIFY(m->rowCount() > 1);
        const QFontMetrics cells(testsupport::child<QTableView>(w, "DBGrid1")->font());
        const QFontMetrics titles(testsupport::child<QTableView>(w, "DBGrid1")->horizontalHeader()->font());
        for (int c = 0; c < m->columnCount(); ++c) {
            const int width = testsupport::child<QTableView>(w, "DBGrid1")->columnWidth(c);
            for (const QString& line : m->headerData(c, Qt::Horizontal).toString().split(u'\n'))
                QVERIFY2(titles.horizontalAdvance(line) + 8 <= width, qPrintable(line));
            for (int r = 0; r < m->rowCount(); ++r) {
                const QString text = m->index(r, c).data().toString();
                // The cell's text rectangle: its width less the margins either side.
                QVERIFY2(cells.horizontalAdvance(text) + 6 <= width,
                         qPrintable(QStringLiteral("%1 in column %2 (%3 px)").arg(text).arg(c).arg(width)));
            }
        }
    }
}

void TestFoodQueryWindow::nameColumnTakesTheSpareWidth() {
    Window t;
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit1"), QStringLiteral("米"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    QTableView* grid = testsupport::child<QTableView>(t.w, "DBGrid1");
    int total = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        total += grid->columnWidth(c);
    // The columns fill the grid and need no scrolling sideways.
    QVERIFY(total <= grid->viewport()->width());
    QVERIFY(total >= grid->viewport()->width() - 2);
    QVERIFY(grid->columnWidth(1) >
            grid->fontMetrics().horizontalAdvance(QStringLiteral("稻米（代表值）")) + 20);
}

void TestFoodQueryWindow::titleClickSorts_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("ascending");
    QTest::addColumn<QString>("descending");
    QTest::newRow("energy, numbers as numbers") << 4 << "order by energy is not null, energy, rowid"
                                                << "order by energy is null, energy desc, rowid";
    QTest::newRow("protein") << 5 << "order by protein is not null, protein, rowid"
                             << "order by protein is null, protein desc, rowid";
    QTest::newRow("food number") << 0 << "order by foodid, rowid"
                                 << "order by foodid desc, rowid";
}

// A click on a title sorts by that column, a second click the other way; the store's
// numbers compare as numbers (60 before 347), empty values first going up.
void TestFoodQueryWindow::titleClickSorts() {
    QFETCH(int, column);
    QFETCH(QString, ascending);
    QFETCH(QString, descending);
    Window t;
    QHeaderView* header = testsupport::child<QTableView>(t.w, "DBGrid1")->horizontalHeader();
    const auto clickTitle = [&] {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    clickTitle();
    QCOMPARE(t.listed(), t.fixture.names(kAllFoodsSql + QLatin1Char(' ') + ascending));
    clickTitle();
    QCOMPARE(t.listed(), t.fixture.names(kAllFoodsSql + QLatin1Char(' ') + descending));
    // A new search keeps the order she chose.
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit1"), QStringLiteral("米"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    QCOMPARE(
        t.listed(),
        t.fixture.names(QStringLiteral("select * from Foodnurti where foodname like '%米%' ") + descending));
    // And a double-click hands back the food of the row clicked, as sorted.
    foodtest::doubleClickRow(testsupport::child<QTableView>(t.w, "DBGrid1"), 1);
    QCOMPARE(t.opener.currentText(), t.listed().value(1));
}

// Tab walks the criteria in reading order, each followed by its magnifier, then the grid
// and the buttons (those that take the focus).
void TestFoodQueryWindow::tabGoesInReadingOrder() {
    Window t;
    const QList<QWidget*> order{testsupport::child<QComboBox>(t.w, "ComboBox1"),
                                testsupport::child<gui::ImageButton>(t.w, "Image5"),
                                testsupport::child<QLineEdit>(t.w, "Edit1"),
                                testsupport::child<gui::ImageButton>(t.w, "Image6"),
                                testsupport::child<QComboBox>(t.w, "ComboBox2"),
                                testsupport::child<QComboBox>(t.w, "ComboBox3"),
                                testsupport::child<QLineEdit>(t.w, "Edit2"),
                                testsupport::child<gui::ImageButton>(t.w, "Image7"),
                                testsupport::child<QTableView>(t.w, "DBGrid1"),
                                testsupport::child<gui::ImageButton>(t.w, "Image2"),
                                testsupport::child<gui::ImageButton>(t.w, "Image3"),
                                testsupport::child<gui::ImageButton>(t.w, "Image4")};
    QList<QWidget*> expected;
    for (QWidget* w : order) {
        if (w->focusPolicy() & Qt::TabFocus)
            expected << w;
    }
    QVERIFY(expected.size() >= 6);
    expected.first()->setFocus();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(t.w->focusWidget(), Qt::Key_Tab);
        QCOMPARE(t.w->focusWidget(), expected[i]);
    }
}

QTEST_MAIN(TestFoodQueryWindow)
#include "test_food_query_window.moc"
