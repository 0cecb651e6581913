// The food card: the food found by its whole name, read-only, in two columns.
#include "food_fixture.h"
#include "window_driver.h"

#include "foods/food_fields.h"
#include "gui/foods/food_card_window.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/widgets/picture.h"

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
    for (QLineEdit* e : card.DBEdit)
        shown << e->text();
    QCOMPARE(shown, (QStringList{
                        "11001", "鸡蛋（代表值）", "JDDBZ", "87", "139", "13.1", "8.6", "2.4",  "75.2", "255",
                        "1.14",  "0.09",           "0.2",   "0",  "0.2", "56",   "1.6", "0.89", "0.19", "10",
                        "131.5", "13.96"}));
    // foodid … vite down the left column, vitb1 … se down the right one.
    for (int i = 0; i < foods::kFoodFieldCount; ++i) {
        QLineEdit* e = card.DBEdit[static_cast<size_t>(i)];
        QCOMPARE(e->objectName(), QStringLiteral("DBEdit%1").arg(i + 1));
        const int column = i < 11 ? 0 : 11;
        QCOMPARE(e->x(), card.DBEdit[static_cast<size_t>(column)]->x());
        if (i % 11 > 0)
            QVERIFY(e->y() > card.DBEdit[static_cast<size_t>(i - 1)]->y());
        else
            QCOMPARE(e->y(), card.DBEdit[0]->y());
    }
    QVERIFY(card.DBEdit[11]->x() > card.DBEdit[0]->geometry().right());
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
    for (QLineEdit* e : card.DBEdit)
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
        for (QLineEdit* e : card.DBEdit) {
            const QString before = e->text();
            e->setFocus();
            QTest::keyClick(e, Qt::Key_End);
            foodtest::type(e, QStringLiteral("9x米"));
            QTest::keyClick(e, Qt::Key_Backspace);
            QCOMPARE(e->text(), before);
        }
        foodtest::click(card.Image2);
    }
    QCOMPARE(f.foodCount(), foods);
    QCOMPARE(f.field(QStringLiteral("大米"), QStringLiteral("energy")), QStringLiteral("347"));
    QCOMPARE(f.field(QStringLiteral("大米"), QStringLiteral("dm")), QStringLiteral("DM"));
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
    foodtest::moveOver(card.DBEdit[0]);
    QCOMPARE(button->y(), hover);
    foodtest::moveOver(card.Image1);
    QCOMPARE(button->y(), rest);
}

QTEST_MAIN(TestFoodCardWindow)
#include "test_food_card_window.moc"
