// The food card: the food found by its whole name, read-only, in two columns.
#include "food_fixture.h"
#include "named_child.h"
#include "window_driver.h"

#include "foods/food_fields.h"
#include "gui/foods/food_card_window.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/widgets/picture.h"
#include "store/query.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using foodtest::FoodFixture;
using gui::MessageBox;

class TestFoodCardWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void showsTheFoodInTwoColumns();
    void noSuchFoodLeavesTheCardEmpty_data();
    void noSuchFoodLeavesTheCardEmpty();
    void cannotBeChanged();
    void labelsNameTheirUnits_data();
    void labelsNameTheirUnits();
    void sayWhereTheValuesComeFrom_data();
    void sayWhereTheValuesComeFrom();
    void longNameShowsWhole();
    void tabGoesInReadingOrder();
    void closes_data();
    void closes();
    void hover_data();
    void hover();
};

void TestFoodCardWindow::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
}

void TestFoodCardWindow::init() {
    MessageBox::clearRecord();
}

void TestFoodCardWindow::showsTheFoodInTwoColumns() {
    FoodFixture f;
    TForm11 card(nullptr, *f.db, QStringLiteral("鸡蛋（代表值）"));
    QCOMPARE(card.windowTitle(), QStringLiteral("食物成份"));
    QStringList shown;
    for (QLineEdit* e : foodtest::dbEdits(card))
        shown << e->text();
    QCOMPARE(shown, (QStringList{
                        "11001", "鸡蛋（代表值）", "JDDBZ", "87", "139", "13.1", "8.6", "2.4",  "75.2", "255",
                        "1.14",  "0.09",           "0.2",   "0",  "0.2", "56",   "1.6", "0.89", "0.19", "10",
                        "131.5", "13.96"}));
    // foodid … vite down the left column, vitb1 … se down the right one.
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        QLineEdit* e = foodtest::dbEdit(card, i);
        const int column = i < 11 ? 0 : 11;
        QCOMPARE(e->x(), foodtest::dbEdit(card, column)->x());
        if (i % 11 > 0)
            QVERIFY(e->y() > foodtest::dbEdit(card, i - 1)->y());
        else
            QCOMPARE(e->y(), foodtest::dbEdit(card, 0)->y());
    }
    QVERIFY(foodtest::dbEdit(card, 11)->x() > foodtest::dbEdit(card, 0)->geometry().right());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestFoodCardWindow::noSuchFoodLeavesTheCardEmpty_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "鲸鱼肉";
    QTest::newRow("no wildcards") << "鸡蛋%";
    QTest::newRow("not trimmed") << " 鸡蛋（代表值）";
    QTest::newRow("part of a name") << "鸡蛋";
    QTest::newRow("quote") << "'";
}

void TestFoodCardWindow::noSuchFoodLeavesTheCardEmpty() {
    QFETCH(QString, name);
    FoodFixture f;
    TForm11 card(nullptr, *f.db, name);
    for (QLineEdit* e : foodtest::dbEdits(card))
        QVERIFY(e->text().isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestFoodCardWindow::cannotBeChanged() {
    FoodFixture f;
    const int foods = f.foodCount();
    {
        TForm11 card(nullptr, *f.db, QStringLiteral("大米"));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        for (QLineEdit* e : foodtest::dbEdits(card)) {
            const QString before = e->text();
            e->setFocus();
            QTest::keyClick(e, Qt::Key_End);
            foodtest::type(e, QStringLiteral("9x米"));
            QTest::keyClick(e, Qt::Key_Backspace);
            QCOMPARE(e->text(), before);
        }
        foodtest::click(testsupport::child<gui::ImageButton>(card, "Image2"));
    }
    QCOMPARE(f.foodCount(), foods);
    QCOMPARE(f.field(QStringLiteral("大米"), QStringLiteral("energy")), QStringLiteral("347"));
    QCOMPARE(f.field(QStringLiteral("大米"), QStringLiteral("dm")), QStringLiteral("DM"));
}

void TestFoodCardWindow::labelsNameTheirUnits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::newRow("number, no unit") << "foodid"
                                     << "食物编号：";
    QTest::newRow("edible part") << "foodish"
                                 << "食部（%）：";
    QTest::newRow("energy") << "energy"
                            << "能量（千卡）：";
    QTest::newRow("protein") << "protein"
                             << "蛋白质（克）：";
    QTest::newRow("vitamin A") << "vita"
                               << "维生素A（微克RE）：";
    QTest::newRow("thiamin") << "vitb1"
                             << "维生素B1（毫克）：";
    QTest::newRow("sodium") << "na"
                            << "钠（毫克）：";
    QTest::newRow("selenium") << "se"
                              << "硒（微克）：";
}

// Each value's label names its unit, and no label is cut.
void TestFoodCardWindow::labelsNameTheirUnits() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    FoodFixture f;
    TForm11 card(nullptr, *f.db, QStringLiteral("大米"));
    auto* shown = card.findChild<QLabel*>(QStringLiteral("label_") + field);
    QVERIFY(shown);
    QCOMPARE(shown->text(), label);
    QVERIFY(shown->fontMetrics().horizontalAdvance(label) <= shown->width());
    QVERIFY(shown->geometry().right() < shown->buddy()->x());
}

void TestFoodCardWindow::sayWhereTheValuesComeFrom_data() {
    QTest::addColumn<QString>("foodid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("foodkind");
    QTest::addColumn<bool>("earlier");
    QTest::newRow("delivered drink") << "16001"
                                     << "汽水（柠檬汽水）" << QVariant(QStringLiteral("16")) << true;
    QTest::newRow("delivered condiment, no kind stored") << "20001"
                                                         << "酱油" << QVariant() << true;
    QTest::newRow("delivered staple of a current kind")
        << "01901"
        << "馒头（蒸，标准粉）" << QVariant(QStringLiteral("01")) << true;
    QTest::newRow("her own food of an earlier edition's kind")
        << "16099"
        << "试验食物" << QVariant(QStringLiteral("16")) << false;
    QTest::newRow("her own food under a staple's number")
        << "01902"
        << "试验食物" << QVariant(QStringLiteral("01")) << false;
    QTest::newRow("current edition") << "01099"
                                     << "试验食物" << QVariant(QStringLiteral("01")) << false;
}

// The foods the earlier edition supplies carry a line that says so; no other food does.
void TestFoodCardWindow::sayWhereTheValuesComeFrom() {
    QFETCH(QString, foodid);
    QFETCH(QString, name);
    QFETCH(QVariant, foodkind);
    QFETCH(bool, earlier);
    FoodFixture f;
    store::Query remove(*f.db);
    remove.setSql(QStringLiteral("delete from Foodnurti where foodid = :id or foodname = :name"));
    remove.bind(QStringLiteral("id"), foodid);
    remove.bind(QStringLiteral("name"), name);
    remove.execute();
    store::Query insert(*f.db);
    insert.setSql(QStringLiteral("insert into Foodnurti (foodid, foodname, foodkind, energy) "
                                 "values (:id, :name, :kind, 40)"));
    insert.bind(QStringLiteral("id"), foodid);
    insert.bind(QStringLiteral("name"), name);
    insert.bind(QStringLiteral("kind"), foodkind);
    insert.execute();
    TForm11 card(nullptr, *f.db, name);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(testsupport::child<QLabel>(card, "Label_source")->isVisible(), earlier);
    QCOMPARE(testsupport::child<QLabel>(card, "Label_source")->text(), QStringLiteral("数据来源：较早版本"));
    QVERIFY(!testsupport::child<QLabel>(card, "Label_source")
                 ->geometry()
                 .intersects(testsupport::child<gui::ImageButton>(card, "Image2")->geometry()));

    // A food the card does not find has no source to tell.
    TForm11 none(nullptr, *f.db, QStringLiteral("鲸鱼肉"));
    none.show();
    QVERIFY(!testsupport::child<QLabel>(none, "Label_source")->isVisible());
}

// A name longer than a value's edit widens the card rather than being cut.
void TestFoodCardWindow::longNameShowsWhole() {
    FoodFixture f;
    const QString name = QStringLiteral("酸奶（全脂，多美鲜全脂果粒，草莓果粒/覆盆子果粒、桃果粒/西番莲汁）");
    f.db->exec(
        QStringLiteral("insert into Foodnurti (foodid, foodname, foodkind) values ('10099', '%1', '10')")
            .arg(name));
    TForm11 card(nullptr, *f.db, name);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QLineEdit* edit = foodtest::dbEdit(card, 1);
    QCOMPARE(edit->text(), name);
    QVERIFY(edit->fontMetrics().horizontalAdvance(name) < edit->width());
    QVERIFY(foodtest::dbEdit(card, 11)->x() > edit->geometry().right()); // the columns never overlap
    QVERIFY(testsupport::child<gui::ImageButton>(card, "Image3")->geometry().right() < card.width());

    TForm11 shortName(nullptr, *f.db, QStringLiteral("大米"));
    QVERIFY(shortName.width() < card.width());
}

void TestFoodCardWindow::tabGoesInReadingOrder() {
    FoodFixture f;
    TForm11 card(nullptr, *f.db, QStringLiteral("大米"));
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    foodtest::dbEdit(card, 0)->setFocus();
    for (int i = 1; i < foods::kFoodFieldCount; ++i) {
        QTest::keyClick(card.focusWidget(), Qt::Key_Tab);
        QCOMPARE(card.focusWidget(), foodtest::dbEdit(card, i));
    }
}

void TestFoodCardWindow::closes_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("确定") << "Image2";
    QTest::newRow("close mark") << "Image3";
}

void TestFoodCardWindow::closes() {
    QFETCH(QString, button);
    FoodFixture f;
    TForm11 card(nullptr, *f.db, QStringLiteral("大米"));
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    foodtest::click(card.findChild<gui::ImageButton*>(button));
    QVERIFY(!card.isVisible());
}

void TestFoodCardWindow::hover_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rest");
    QTest::addColumn<int>("hover");
    QTest::newRow("确定") << "Image2" << 527 << 524;
    QTest::newRow("close mark") << "Image3" << 11 << 8;
}

void TestFoodCardWindow::hover() {
    QFETCH(QString, name);
    QFETCH(int, rest);
    QFETCH(int, hover);
    FoodFixture f;
    TForm11 card(nullptr, *f.db, QStringLiteral("大米"));
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto* button = card.findChild<gui::ImageButton*>(name);
    QCOMPARE(button->y(), rest);
    foodtest::moveOver(button);
    QCOMPARE(button->y(), hover);
    foodtest::moveOver(foodtest::dbEdit(card, 0));
    QCOMPARE(button->y(), hover);
    foodtest::moveOver(testsupport::child<gui::Picture>(card, "Image1"));
    QCOMPARE(button->y(), rest);
}

QTEST_MAIN(TestFoodCardWindow)
#include "test_food_card_window.moc"
