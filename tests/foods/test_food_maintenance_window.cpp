// The food maintenance window driven as a user: the save checks in order, adding,
// changing, dropping and deleting through the states, the kind filter and the name
// search, and what is stored.
#include "food_fixture.h"
#include "named_child.h"
#include "window_driver.h"

#include "common/config.h"
#include "diet/diet_record.h"
#include "gui/foods/food_maintenance_window.h"
#include "gui/foods/food_widgets.h"
#include "gui/message_box.h"
#include "gui/shell/main_window.h"
#include "gui/theme.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "store/row_set.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using foodtest::FoodFixture;
using gui::MessageBox;
using State = store::RowSet::State;
Q_DECLARE_METATYPE(store::RowSet::State)

namespace {
const QString kAllFoodsSql = QStringLiteral("select * from Foodnurti");

struct Window {
    FoodFixture fixture;
    std::unique_ptr<TForm7> w;
    Window() {
        w = std::make_unique<TForm7>(nullptr, *fixture.db);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    QLineEdit* edit(int number) const { return foodtest::dbEdit(w.get(), number - 1); }
    State state() const { return testsupport::child<store::RowSet>(w, "ADOQuery_swcf")->state(); }
    QStringList listed() const { return foodtest::gridNames(testsupport::child<QTableView>(w, "DBGrid1")); }
    void choose(const QString& food) const {
        const int row = foodtest::rowOf(testsupport::child<QTableView>(w, "DBGrid1"), food);
        QVERIFY2(row >= 0, qPrintable(food));
        foodtest::clickRow(testsupport::child<QTableView>(w, "DBGrid1"), row);
    }
    // Replaces what an edit shows, as a user selects it all and types.
    void retype(int number, const QString& text) const {
        QLineEdit* e = edit(number);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        foodtest::type(e, text);
    }
    void save() const { foodtest::click(testsupport::child<gui::ImageButton>(w, "Image2")); }
    QStringList formTexts() const {
        QStringList texts;
        for (QLineEdit* e : foodtest::dbEdits(w.get()))
            texts << e->text();
        return texts;
    }
};
} // namespace

class TestFoodMaintenanceWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void opensReadyForANewFood();
    void formLinesUpLabelsEditsAndUnits();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void saveNumberChecksPass_data();
    void saveNumberChecksPass();
    void addsAFood();
    void quotesAndSemicolonsAreStoredAsTyped();
    void changesAFood();
    void renamingToAnotherFoodsNameIsRefused();
    void blanksAroundANameAreNotStored_data();
    void blanksAroundANameAreNotStored();
    void renamingKeepsTheShortCodeInStep_data();
    void renamingKeepsTheShortCodeInStep();
    void leavingARowRunsTheSaveChecks_data();
    void leavingARowRunsTheSaveChecks();
    void leavingAGoodRowStoresIt();
    void saveRefusesAnotherFoodsNumber();
    void untouchedNewRowIsNotStored();
    void notANumberIsNotStored();
    void cancelDropsChangesAndStartsANewRow();
    void deleteAsksFirst();
    void deleteNewRowRemovesNothing();
    void deleteOnEmptyKind();
    void kindFilterDropsUnsavedChanges();
    void nameSearch_data();
    void nameSearch();
    void closingDropsUnsavedChanges_data();
    void closingDropsUnsavedChanges();
    void mainWindowOpensIt();
    void hover_data();
    void hover();
    void buttonsActOnWhatIsTyped_data();
    void buttonsActOnWhatIsTyped();
    void tabGoesInReadingOrder();
    void titleClickSortsAndKeepsTheRow();
};

void TestFoodMaintenanceWindow::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
}

void TestFoodMaintenanceWindow::init() {
    MessageBox::clearRecord();
}

void TestFoodMaintenanceWindow::opensReadyForANewFood() {
    Window t;
    QCOMPARE(t.w->windowTitle(), QStringLiteral("食物成份管理"));
    QCOMPARE(t.listed(), t.fixture.names(kAllFoodsSql));
    QCOMPARE(t.state(), State::Insert);
    QCOMPARE(t.formTexts(), QStringList(22));
    QCOMPARE(t.w->focusWidget(), t.edit(1));
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox1")->currentIndex(), -1);
    QCOMPARE(testsupport::child<QComboBox>(t.w, "ComboBox1")->itemText(1),
             QStringLiteral("03   干豆类及制品"));
    QVERIFY(!testsupport::child<QTableView>(t.w, "DBGrid1")->selectionModel()->hasSelection());

    // Saving at once fails on the food number.
    t.save();
    QCOMPARE(MessageBox::shownTexts(), QStringList{"食物编号不正确！"});
    QCOMPARE(t.fixture.foodCount(), t.listed().size());
}

// Each edit has its label at its left and, for a value, its unit at its right, on one line.
void TestFoodMaintenanceWindow::formLinesUpLabelsEditsAndUnits() {
    Window t;
    const QStringList units{"",   "",   "",   "%",  "kcal", "g",  "g",  "g",  "g",  "RE", "mg",
                            "mg", "mg", "mg", "mg", "mg",   "mg", "mg", "mg", "mg", "mg", "ug"};
    const QStringList fields{"foodid", "foodname",   "dm",    "foodish", "energy", "protein",
                             "fat",    "carbohydra", "water", "vita",    "vite",   "vitb1",
                             "vitb2",  "vitc",       "vitpp", "ca",      "fe",     "zn",
                             "cu",     "mg",         "na",    "se"};
    QSet<int> lefts;
    for (int i = 0; i < 22; ++i) {
        QLineEdit* e = t.edit(i + 1);
        auto* label = t.w->findChild<QLabel*>(QStringLiteral("label_") + fields[i]);
        QVERIFY(label);
        QCOMPARE(label->buddy(), e);
        QCOMPARE(label->y(), e->y());
        QVERIFY(label->geometry().right() < e->x());
        auto* unit = t.w->findChild<QLabel*>(QStringLiteral("unit_") + fields[i]);
        QCOMPARE(unit != nullptr, !units[i].isEmpty());
        if (unit) {
            QCOMPARE(unit->text(), units[i]);
            QCOMPARE(unit->y(), e->y());
            QVERIFY(unit->x() > e->geometry().right());
            lefts << e->x();
        }
        for (QLineEdit* other : foodtest::dbEdits(t.w.get()))
            QVERIFY(other == e || !other->geometry().intersects(e->geometry()));
    }
    QCOMPARE(lefts.size(), 4); // the values stand in four aligned columns
    QCOMPARE(t.w->findChild<QLabel*>(QStringLiteral("label_dm"))->text(), QStringLiteral("简        码："));
    QCOMPARE(t.w->findChild<QLabel*>(QStringLiteral("label_se"))->text(), QStringLiteral("硒："));
    QCOMPARE(t.w->findChild<QLabel*>(QStringLiteral("label_na"))->text(), QStringLiteral("钠："));
}

void TestFoodMaintenanceWindow::saveChecksInOrder_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    const QString wrong = QStringLiteral("食物编号不正确！");
    QTest::newRow("empty number, empty name") << ""
                                              << "" << wrong << 1;
    QTest::newRow("four digits") << "0100"
                                 << "黑米" << wrong << 1;
    QTest::newRow("six digits") << "010011"
                                << "黑米" << wrong << 1;
    QTest::newRow("starts with 29") << "29001"
                                    << "黑米" << wrong << 1;
    QTest::newRow("starts with letters") << "ab001"
                                         << "黑米" << wrong << 1;
    QTest::newRow("Chinese counts two") << "0100米"
                                        << "黑米" << wrong << 1;
    QTest::newRow("no name") << "28001"
                             << ""
                             << "请输入食物名称！" << 2;
    QTest::newRow("name of another food") << "01099"
                                          << "大米"
                                          << "已有名为“大米”的食物，食物名称不能重复！" << 2;
}

void TestFoodMaintenanceWindow::saveChecksInOrder() {
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Window t;
    const int foods = t.fixture.foodCount();
    foodtest::type(t.edit(1), number);
    foodtest::type(t.edit(2), name);
    foodtest::type(t.edit(5), QStringLiteral("341"));
    t.save();
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(t.w->focusWidget(), t.edit(focus));
    QCOMPARE(t.fixture.foodCount(), foods);
    // The typed values stay in the form, still to be added.
    QCOMPARE(t.edit(1)->text(), number);
    QCOMPARE(t.edit(2)->text(), name);
    QCOMPARE(t.edit(5)->text(), QStringLiteral("341"));
    QCOMPARE(t.state(), State::Insert);
}

void TestFoodMaintenanceWindow::saveNumberChecksPass_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // empty: no kind of that code, which the save says
    QTest::newRow("kind 00") << "00001"
                             << "零号食物"
                             << "";
    QTest::newRow("kind 28") << "28999"
                             << "二十八号食物"
                             << "";
    QTest::newRow("four characters, five bytes") << "010米"
                                                 << "米号食物"
                                                 << "01";
    QTest::newRow("a name of one blank") << "01098"
                                         << " "
                                         << "01";
    QTest::newRow("kind 21") << "21001"
                             << "其他食物"
                             << "21";
}

// A number that passes the checks is stored; a new food goes under the kind its number
// starts with, or, when there is no such kind, under none, and the save names the kinds.
void TestFoodMaintenanceWindow::saveNumberChecksPass() {
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    Window t;
    foodtest::type(t.edit(1), number);
    foodtest::type(t.edit(2), name);
    t.save();
    QCOMPARE(t.fixture.field(name, QStringLiteral("foodid")), number);
    QCOMPARE(t.fixture.field(name, QStringLiteral("foodkind")), kind);
    if (kind.isEmpty()) {
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Information);
        const QString text = MessageBox::shown().first().text;
        QVERIFY2(text.contains(QStringLiteral("“%1”").arg(number.left(2))), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("01 谷类及制品、03 干豆类及制品")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("21 其他")), qPrintable(text));
    } else {
        QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
        // The kind lists find it.
        const int entry =
            testsupport::child<QComboBox>(t.w, "ComboBox1")->findText(kind, Qt::MatchStartsWith);
        QVERIFY(entry >= 0);
        foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), entry);
        QVERIFY(t.listed().contains(name));
    }
}

void TestFoodMaintenanceWindow::addsAFood() {
    Window t;
    const int foods = t.fixture.foodCount();
    foodtest::type(t.edit(1), QStringLiteral("01099"));
    foodtest::type(t.edit(2), QStringLiteral("黑米"));
    foodtest::type(t.edit(3), QStringLiteral("HM"));
    foodtest::type(t.edit(5), QStringLiteral("341"));
    foodtest::type(t.edit(6), QStringLiteral("9.4"));
    foodtest::type(t.edit(22), QStringLiteral("3.2"));
    QCOMPARE(t.state(), State::Insert);
    t.save();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(t.fixture.foodCount(), foods + 1);
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("foodid")), QStringLiteral("01099"));
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("dm")), QStringLiteral("HM"));
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("energy")), QStringLiteral("341"));
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("protein")), QStringLiteral("9.4"));
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("se")), QStringLiteral("3.2"));
    // What was not typed is not known: stored empty, not as 0.
    QCOMPARE(t.fixture.count(QStringLiteral("select count(*) from Foodnurti where foodname = '黑米' "
                                            "and fat is null and foodish is null")),
             1);
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("foodkind")), QStringLiteral("01"));
    // The stored row stays current, browsed, shown in the form and in the grid.
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.listed().last(), QStringLiteral("黑米"));
    QCOMPARE(testsupport::child<QTableView>(t.w, "DBGrid1")->currentIndex().row(), t.listed().size() - 1);
    QCOMPARE(t.edit(2)->text(), QStringLiteral("黑米"));
    QCOMPARE(t.edit(5)->text(), QStringLiteral("341"));
}

void TestFoodMaintenanceWindow::quotesAndSemicolonsAreStoredAsTyped() {
    Window t;
    const QString name = QStringLiteral("O'Neil; drop table Foodnurti; --");
    foodtest::type(t.edit(1), QStringLiteral("21001"));
    foodtest::type(t.edit(2), name);
    t.save();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(t.fixture.field(name, QStringLiteral("foodid")), QStringLiteral("21001"));
    // And the name search finds it by its quote.
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit2"), QStringLiteral("'"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    QCOMPARE(t.listed(), QStringList{name});
}

void TestFoodMaintenanceWindow::changesAFood() {
    Window t;
    t.choose(QStringLiteral("苹果（代表值）"));
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.edit(1)->text(), QStringLiteral("06001"));
    QCOMPARE(t.edit(5)->text(), QStringLiteral("53"));
    t.retype(5, QStringLiteral("54"));
    QCOMPARE(t.state(), State::Edit);
    t.retype(2, QStringLiteral("苹果"));
    t.save();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.fixture.field(QStringLiteral("苹果"), QStringLiteral("energy")), QStringLiteral("54"));
    QCOMPARE(t.fixture.field(QStringLiteral("苹果"), QStringLiteral("foodid")), QStringLiteral("06001"));
    QCOMPARE(t.fixture.field(QStringLiteral("苹果（代表值）"), QStringLiteral("foodid")), QString());
    QVERIFY(t.listed().contains(QStringLiteral("苹果")));
    // Saving a food under its own name again is no clash.
    t.retype(4, QStringLiteral("80"));
    t.save();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(t.fixture.field(QStringLiteral("苹果"), QStringLiteral("foodish")), QStringLiteral("80"));
}

void TestFoodMaintenanceWindow::renamingToAnotherFoodsNameIsRefused() {
    Window t;
    t.choose(QStringLiteral("糯米"));
    t.retype(2, QStringLiteral("大米"));
    t.save();
    QCOMPARE(MessageBox::shownTexts(), QStringList{"已有名为“大米”的食物，食物名称不能重复！"});
    QCOMPARE(t.fixture.count(QStringLiteral("select count(*) from Foodnurti where foodname = '大米'")), 1);
    QCOMPARE(t.fixture.field(QStringLiteral("糯米"), QStringLiteral("foodid")), QStringLiteral("01011"));
    QCOMPARE(t.state(), State::Edit);
}

void TestFoodMaintenanceWindow::blanksAroundANameAreNotStored_data() {
    QTest::addColumn<QString>("food"); // empty: a new food
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::newRow("new food, a blank after") << ""
                                             << "黑米 "
                                             << "";
    QTest::newRow("new food, blanks before") << ""
                                             << "  黑米"
                                             << "";
    QTest::newRow("renamed, a blank after") << "糯米"
                                            << "香糯米 "
                                            << "";
    QTest::newRow("own name and a blank") << "糯米"
                                          << "糯米 "
                                          << "";
    QTest::newRow("another food's name and a blank") << ""
                                                     << "大米 "
                                                     << "已有名为“大米”的食物，食物名称不能重复！";
}

// The diet record looks a food up by what she types without its surrounding blanks: a food
// stored with a blank around its name could be listed and chosen, and then refused as
// unknown. Its name is stored without them, and clashes as the name it is stored as.
void TestFoodMaintenanceWindow::blanksAroundANameAreNotStored() {
    QFETCH(QString, food);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Window t;
    const int foods = t.fixture.foodCount();
    if (food.isEmpty())
        foodtest::type(t.edit(1), QStringLiteral("01099"));
    else
        t.choose(food);
    t.retype(2, typed);
    t.save();
    const QString name = typed.trimmed();
    if (!message.isEmpty()) {
        QCOMPARE(MessageBox::shownTexts(), QStringList{message});
        QCOMPARE(t.fixture.foodCount(), foods);
        QCOMPARE(t.fixture.count(QStringLiteral("select count(*) from Foodnurti where foodname = '大米'")),
                 1);
        QCOMPARE(t.edit(2)->text(), typed);
        return;
    }
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
    QCOMPARE(t.fixture.foodCount(), food.isEmpty() ? foods + 1 : foods);
    QCOMPARE(
        t.fixture.count(QStringLiteral("select count(*) from Foodnurti where foodname = '%1'").arg(name)), 1);
    QCOMPARE(t.edit(2)->text(), name);
    QCOMPARE(diet::checkEntryName(*t.fixture.db, typed), diet::EntryProblem::None);
}

void TestFoodMaintenanceWindow::renamingKeepsTheShortCodeInStep_data() {
    QTest::addColumn<QString>("food");
    QTest::addColumn<QString>("storedCode"); // empty: the fixture's, the name's initials
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("typedCode"); // empty: the code edit is left alone
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("search"); // what the name search finds it by afterwards
    QTest::newRow("the name's initials follow the name") << "大米"
                                                         << ""
                                                         << "香米"
                                                         << ""
                                                         << "XM"
                                                         << "xm";
    QTest::newRow("the initials of its own name, not of the qualifiers") << "糯米"
                                                                         << ""
                                                                         << "糯米（紫）"
                                                                         << ""
                                                                         << "NM"
                                                                         << "nm";
    QTest::newRow("a code she types with the new name is hers") << "大米"
                                                                << ""
                                                                << "香米"
                                                                << "XIANGMI"
                                                                << "XIANGMI"
                                                                << "xiangmi";
    QTest::newRow("a code of her own stays with a new name") << "白砂糖"
                                                             << "TANG"
                                                             << "绵白糖"
                                                             << ""
                                                             << "TANG"
                                                             << "tang";
}

// The 简码 is what the name searches go by: a renamed food whose code was its old name's
// initials takes the new name's, so that it is found by what its name now reads. A code she
// typed herself, then or before, is hers and stays.
void TestFoodMaintenanceWindow::renamingKeepsTheShortCodeInStep() {
    QFETCH(QString, food);
    QFETCH(QString, storedCode);
    QFETCH(QString, newName);
    QFETCH(QString, typedCode);
    QFETCH(QString, code);
    QFETCH(QString, search);
    Window t;
    if (!storedCode.isEmpty()) {
        t.fixture.db->exec(
            QStringLiteral("update Foodnurti set dm = '%1' where foodname = '%2'").arg(storedCode, food));
        foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6")); // read the list anew
    }
    t.choose(food);
    t.retype(2, newName);
    if (!typedCode.isEmpty())
        t.retype(3, typedCode);
    t.save();
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
    QCOMPARE(t.fixture.field(newName, QStringLiteral("dm")), code);
    QCOMPARE(t.edit(3)->text(), code);
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit2"), search);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    QVERIFY2(t.listed().contains(newName), qPrintable(t.listed().join(u'|')));
}

void TestFoodMaintenanceWindow::leavingARowRunsTheSaveChecks_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("bad number") << 1 << "99"
                                << "食物编号不正确！";
    QTest::newRow("number of kind 29") << 1 << "29001"
                                       << "食物编号不正确！";
    QTest::newRow("another food's number") << 1 << "01010"
                                           << "食物编号已存在！";
    QTest::newRow("no name") << 2 << ""
                             << "请输入食物名称！";
    QTest::newRow("another food's name") << 2 << "大米"
                                         << "已有名为“大米”的食物，食物名称不能重复！";
    QTest::newRow("not a number") << 6 << "-"
                                  << "“蛋白质”不是有效的数值！";
    QTest::newRow("a negative value") << 6 << "-5"
                                      << "“蛋白质”不能小于 0！";
    QTest::newRow("more than all edible") << 4 << "120"
                                          << "“食部”不能大于 100%！";
}

// Clicking another row while a changed row fails a check of 保存 keeps her on the row,
// with the message and what she typed; nothing reaches the store.
void TestFoodMaintenanceWindow::leavingARowRunsTheSaveChecks() {
    QFETCH(int, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Window t;
    t.choose(QStringLiteral("糯米"));
    const int row = testsupport::child<QTableView>(t.w, "DBGrid1")->currentIndex().row();
    t.retype(5, QStringLiteral("351.5"));
    t.retype(edit, typed);
    t.choose(QStringLiteral("大米"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(t.w->focusWidget(), t.edit(edit));
    QCOMPARE(t.state(), State::Edit);
    QCOMPARE(t.edit(edit)->text(), typed);
    QCOMPARE(t.edit(5)->text(), QStringLiteral("351.5"));
    QCOMPARE(testsupport::child<QTableView>(t.w, "DBGrid1")->currentIndex().row(), row);
    QCOMPARE(t.fixture.field(QStringLiteral("糯米"), QStringLiteral("energy")), QStringLiteral("350"));
    QCOMPARE(t.fixture.field(QStringLiteral("糯米"), QStringLiteral("foodid")), QStringLiteral("01011"));
    QCOMPARE(t.fixture.count(QStringLiteral("select count(*) from Foodnurti where foodname = '大米'")), 1);

    // A new food fares the same.
    MessageBox::clearRecord();
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image4"));
    foodtest::type(t.edit(1), QStringLiteral("01099"));
    foodtest::type(t.edit(2), QStringLiteral("黑米"));
    foodtest::type(t.edit(5), QStringLiteral("341"));
    t.retype(edit, typed);
    const int foods = t.fixture.foodCount();
    t.choose(QStringLiteral("大米"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(t.state(), State::Insert);
    QCOMPARE(t.edit(edit)->text(), typed);
    QCOMPARE(t.fixture.foodCount(), foods);
}

// A changed row that passes the checks is stored on leaving it, as by 保存.
void TestFoodMaintenanceWindow::leavingAGoodRowStoresIt() {
    Window t;
    t.choose(QStringLiteral("糯米"));
    t.retype(5, QStringLiteral("351.5"));
    t.choose(QStringLiteral("大米"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.fixture.field(QStringLiteral("糯米"), QStringLiteral("energy")), QStringLiteral("351.5"));
    QCOMPARE(t.edit(2)->text(), QStringLiteral("大米"));
    QCOMPARE(testsupport::child<QTableView>(t.w, "DBGrid1")->currentIndex().row(),
             foodtest::rowOf(testsupport::child<QTableView>(t.w, "DBGrid1"), QStringLiteral("大米")));

    // A new row she typed into is stored too, under its number's kind.
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image4"));
    foodtest::type(t.edit(1), QStringLiteral("01098"));
    foodtest::type(t.edit(2), QStringLiteral("紫米"));
    t.choose(QStringLiteral("大米"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(t.fixture.field(QStringLiteral("紫米"), QStringLiteral("foodkind")), QStringLiteral("01"));
    QCOMPARE(t.edit(2)->text(), QStringLiteral("大米"));
}

// Two foods never share a number, whether added or changed through 保存.
void TestFoodMaintenanceWindow::saveRefusesAnotherFoodsNumber() {
    Window t;
    const int foods = t.fixture.foodCount();
    foodtest::type(t.edit(1), QStringLiteral("01010")); // 大米's
    foodtest::type(t.edit(2), QStringLiteral("黑米"));
    t.save();
    QCOMPARE(MessageBox::shownTexts(), QStringList{"食物编号已存在！"});
    QCOMPARE(t.w->focusWidget(), t.edit(1));
    QCOMPARE(t.fixture.foodCount(), foods);

    MessageBox::clearRecord();
    t.choose(QStringLiteral("糯米")); // the refused new row stays: leaving it is refused too
    QCOMPARE(MessageBox::shownTexts(), QStringList{"食物编号已存在！"});
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image4"));
    MessageBox::clearRecord();
    t.choose(QStringLiteral("糯米"));
    t.retype(1, QStringLiteral("01010"));
    t.save();
    QCOMPARE(MessageBox::shownTexts(), QStringList{"食物编号已存在！"});
    QCOMPARE(t.fixture.field(QStringLiteral("糯米"), QStringLiteral("foodid")), QStringLiteral("01011"));
    QCOMPARE(t.fixture.count(QStringLiteral("select count(*) from Foodnurti where foodid = '01010'")), 1);
}

void TestFoodMaintenanceWindow::untouchedNewRowIsNotStored() {
    Window t;
    const int foods = t.fixture.foodCount();
    QCOMPARE(t.state(), State::Insert);
    t.choose(QStringLiteral("大米"));
    QCOMPARE(t.fixture.foodCount(), foods);
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.edit(2)->text(), QStringLiteral("大米"));
    QCOMPARE(t.listed().size(), foods);
}

// A numeric edit takes only what can form a number; what does not yet form one is
// refused before anything is stored.
void TestFoodMaintenanceWindow::notANumberIsNotStored() {
    Window t;
    foodtest::type(t.edit(1), QStringLiteral("01099"));
    foodtest::type(t.edit(2), QStringLiteral("黑米"));
    foodtest::type(t.edit(5), QStringLiteral("3a4x1"));
    QCOMPARE(t.edit(5)->text(), QStringLiteral("341"));
    t.retype(6, QStringLiteral("-"));
    t.save();
    QCOMPARE(MessageBox::shownTexts(), QStringList{"“蛋白质”不是有效的数值！"});
    QCOMPARE(t.w->focusWidget(), t.edit(6));
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("foodid")), QString());

    MessageBox::clearRecord();
    t.choose(QStringLiteral("大米")); // nor by leaving the row
    QCOMPARE(MessageBox::shownTexts(), QStringList{"“蛋白质”不是有效的数值！"});
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("foodid")), QString());
    QCOMPARE(t.state(), State::Insert);
    QCOMPARE(t.edit(2)->text(), QStringLiteral("黑米"));

    MessageBox::clearRecord();
    t.retype(6, QStringLiteral("+1.5")); // a whole number, sign and all (a value below 0 is refused)
    t.save();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(t.fixture.field(QStringLiteral("黑米"), QStringLiteral("protein")), QStringLiteral("1.5"));
}

void TestFoodMaintenanceWindow::cancelDropsChangesAndStartsANewRow() {
    Window t;
    t.choose(QStringLiteral("豆腐（代表值）"));
    t.retype(5, QStringLiteral("999"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image4"));
    QCOMPARE(t.fixture.field(QStringLiteral("豆腐（代表值）"), QStringLiteral("energy")),
             QStringLiteral("84"));
    QCOMPARE(t.state(), State::Insert);
    QCOMPARE(t.formTexts(), QStringList(22));
    QCOMPARE(t.w->focusWidget(), t.edit(1));

    // A new row typed into and dropped leaves nothing.
    const int foods = t.fixture.foodCount();
    foodtest::type(t.edit(1), QStringLiteral("01099"));
    foodtest::type(t.edit(2), QStringLiteral("黑米"));
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image4"));
    QCOMPARE(t.fixture.foodCount(), foods);
    QCOMPARE(t.formTexts(), QStringList(22));
}

void TestFoodMaintenanceWindow::deleteAsksFirst() {
    Window t;
    const int foods = t.fixture.foodCount();
    t.choose(QStringLiteral("大米"));
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image3"));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("确定要删除食物  大米  吗?"));
    QCOMPARE(t.fixture.foodCount(), foods);
    QCOMPARE(t.edit(2)->text(), QStringLiteral("大米"));

    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image3"));
    QCOMPARE(t.fixture.foodCount(), foods - 1);
    QCOMPARE(t.fixture.field(QStringLiteral("大米"), QStringLiteral("foodid")), QString());
    QVERIFY(!t.listed().contains(QStringLiteral("大米")));
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.listed().size(), foods - 1);
}

void TestFoodMaintenanceWindow::deleteNewRowRemovesNothing() {
    Window t;
    const int foods = t.fixture.foodCount();
    foodtest::type(t.edit(1), QStringLiteral("01099"));
    foodtest::type(t.edit(2), QStringLiteral("黑米"));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image3"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{"确定要删除食物  黑米  吗?"});
    QCOMPARE(t.fixture.foodCount(), foods);
    QCOMPARE(t.listed().size(), foods);
    QCOMPARE(t.state(), State::Browse);
}

void TestFoodMaintenanceWindow::deleteOnEmptyKind() {
    Window t;
    const int foods = t.fixture.foodCount();
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), 6); // 21 其他: no foods
    QVERIFY(t.listed().isEmpty());
    QCOMPARE(t.formTexts(), QStringList(22));
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image3"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{"确定要删除食物    吗?"});
    QCOMPARE(t.state(), State::Insert); // the row the deletion started stays new
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image3"));
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.fixture.foodCount(), foods);
    QVERIFY(t.listed().isEmpty());
}

void TestFoodMaintenanceWindow::kindFilterDropsUnsavedChanges() {
    Window t;
    t.choose(QStringLiteral("大米"));
    t.retype(5, QStringLiteral("1"));
    foodtest::pick(testsupport::child<QComboBox>(t.w, "ComboBox1"), 0); // 01 谷类及制品
    QCOMPARE(t.fixture.field(QStringLiteral("大米"), QStringLiteral("energy")), QStringLiteral("347"));
    QCOMPARE(t.listed(), (QStringList{"稻米（代表值）", "大米", "糯米"}));
    // The first food of the kind is current, shown unchanged.
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.edit(2)->text(), QStringLiteral("稻米（代表值）"));
    QCOMPARE(testsupport::child<QTableView>(t.w, "DBGrid1")->currentIndex().row(), 0);
}

void TestFoodMaintenanceWindow::nameSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("part of a name") << "米" << QStringList{"稻米（代表值）", "大米", "糯米"};
    QTest::newRow("short code, lower case") << "nm" << QStringList{"糯米"};
    QTest::newRow("name and code alike, once") << "AD" << QStringList{"AD钙奶"};
    QTest::newRow("underscore needs a character") << "_白_" << QStringList{"大白菜（代表值）"}; // not 白砂糖
    QTest::newRow("nothing") << "鱼" << QStringList{};
}

void TestFoodMaintenanceWindow::nameSearch() {
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    Window t;
    const int foods = t.fixture.foodCount();
    foodtest::type(t.edit(1), QStringLiteral("01099")); // an unsaved new row is dropped
    foodtest::type(testsupport::child<QLineEdit>(t.w, "Edit2"), typed);
    foodtest::click(testsupport::child<gui::ImageButton>(t.w, "Image6"));
    QCOMPARE(t.listed(), listed);
    QCOMPARE(t.fixture.foodCount(), foods);
    QCOMPARE(t.state(), State::Browse);
    QCOMPARE(t.edit(2)->text(), listed.value(0));
}

void TestFoodMaintenanceWindow::closingDropsUnsavedChanges_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("退出") << "Image5";
    QTest::newRow("close mark") << "Image1";
}

void TestFoodMaintenanceWindow::closingDropsUnsavedChanges() {
    QFETCH(QString, button);
    Window t;
    t.choose(QStringLiteral("大米"));
    t.retype(5, QStringLiteral("1"));
    foodtest::click(t.w->findChild<gui::ImageButton*>(button));
    QVERIFY(!t.w->isVisible());
    t.w.reset();
    QCOMPARE(t.fixture.field(QStringLiteral("大米"), QStringLiteral("energy")), QStringLiteral("347"));
}

void TestFoodMaintenanceWindow::mainWindowOpensIt() {
    FoodFixture fixture;
    TForm1 main(common::Config::load());
    QStringList opened;
    int listed = 0;
    gui::setModalHook([&](QDialog* window) {
        opened << QString::fromLatin1(window->metaObject()->className());
        if (window == Form7)
            listed = testsupport::child<QTableView>(Form7, "DBGrid1")->model()->rowCount();
        return int(QDialog::Rejected);
    });
    foodtest::click(testsupport::child<gui::ImageButton>(main, "Image10"));
    gui::setModalHook({});
    QCOMPARE(opened, QStringList{"TForm7"});
    QCOMPARE(listed, fixture.foodCount());
    QCOMPARE(Form7, nullptr);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestFoodMaintenanceWindow::hover_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("laidOut");
    QTest::addColumn<int>("hover");
    QTest::addColumn<int>("rest");
    QTest::newRow("保存") << "Image2" << 540 << 537 << 540;
    QTest::newRow("删除") << "Image3" << 540 << 537 << 540;
    QTest::newRow("取消 starts one higher") << "Image4" << 539 << 537 << 540;
    QTest::newRow("退出") << "Image5" << 540 << 537 << 540;
    QTest::newRow("查询") << "Image6" << 276 << 273 << 276;
    QTest::newRow("close mark") << "Image1" << 30 << 27 << 30;
}

void TestFoodMaintenanceWindow::hover() {
    QFETCH(QString, name);
    QFETCH(int, laidOut);
    QFETCH(int, hover);
    QFETCH(int, rest);
    Window t;
    auto* button = t.w->findChild<gui::ImageButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->y(), laidOut);
    foodtest::moveOver(button);
    QCOMPARE(button->y(), hover);
    foodtest::moveOver(testsupport::child<QTableView>(t.w, "DBGrid1"));
    QCOMPARE(button->y(), hover);
    foodtest::moveOver(testsupport::child<gui::Picture>(t.w, "v"));
    QCOMPARE(button->y(), rest);
}

void TestFoodMaintenanceWindow::buttonsActOnWhatIsTyped_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("protein"); // typed, the edit keeping the focus, no Enter
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("stored"); // 糯米's protein afterwards
    QTest::addColumn<State>("state");
    QTest::newRow("保存 stores it") << "Image2"
                                    << "8.5" << QStringList() << "8.5" << State::Browse;
    QTest::newRow("保存 refuses a bad number")
        << "Image2"
        << "-" << QStringList{"“蛋白质”不是有效的数值！"} << "7.3" << State::Edit;
    QTest::newRow("删除, answered No, keeps it")
        << "Image3"
        << "8.5" << QStringList{"确定要删除食物  糯米  吗?"} << "7.3" << State::Edit;
}

// A button pressed while an edit still has the focus acts on what the form shows: the
// typed value is checked and stored, or refused with its message, and never dropped.
void TestFoodMaintenanceWindow::buttonsActOnWhatIsTyped() {
    QFETCH(QString, button);
    QFETCH(QString, protein);
    QFETCH(QStringList, messages);
    QFETCH(QString, stored);
    QFETCH(State, state);
    Window t;
    t.choose(QStringLiteral("糯米"));
    t.retype(6, protein);
    QCOMPARE(t.w->focusWidget(), t.edit(6));
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    foodtest::click(t.w->findChild<gui::ImageButton*>(button));
    QCOMPARE(MessageBox::shownTexts(), messages);
    QCOMPARE(t.fixture.field(QStringLiteral("糯米"), QStringLiteral("protein")), stored);
    QCOMPARE(t.state(), state);
    QCOMPARE(t.edit(6)->text(), protein); // what she typed is still there
    QCOMPARE(t.edit(2)->text(), QStringLiteral("糯米"));
    if (state == State::Edit) {
        // Put right and saved, it is stored.
        MessageBox::clearRecord();
        t.retype(6, QStringLiteral("8.5"));
        t.save();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(t.fixture.field(QStringLiteral("糯米"), QStringLiteral("protein")), QStringLiteral("8.5"));
    }
}

// Tab walks the search, the grid, the form in reading order and the buttons (those that
// take the focus).
void TestFoodMaintenanceWindow::tabGoesInReadingOrder() {
    Window t;
    QList<QWidget*> order{
        testsupport::child<QComboBox>(t.w, "ComboBox1"), testsupport::child<QLineEdit>(t.w, "Edit2"),
        testsupport::child<gui::ImageButton>(t.w, "Image6"), testsupport::child<QTableView>(t.w, "DBGrid1")};
    for (QLineEdit* e : foodtest::dbEdits(t.w.get()))
        order << e;
    order << testsupport::child<gui::ImageButton>(t.w, "Image2")
          << testsupport::child<gui::ImageButton>(t.w, "Image3")
          << testsupport::child<gui::ImageButton>(t.w, "Image4")
          << testsupport::child<gui::ImageButton>(t.w, "Image5");
    QList<QWidget*> expected;
    for (QWidget* w : order) {
        if (w->focusPolicy() & Qt::TabFocus)
            expected << w;
    }
    QVERIFY(expected.size() >= 26);
    expected.first()->setFocus();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(t.w->focusWidget(), Qt::Key_Tab);
        QCOMPARE(t.w->focusWidget(), expected[i]);
    }
}

// A click on a title sorts the grid (numbers as numbers); the row being changed stays
// current and unsaved, and the grid still shows it chosen.
void TestFoodMaintenanceWindow::titleClickSortsAndKeepsTheRow() {
    Window t;
    t.choose(QStringLiteral("糯米"));
    t.retype(5, QStringLiteral("351.5"));
    QHeaderView* header = testsupport::child<QTableView>(t.w, "DBGrid1")->horizontalHeader();
    const int energy = 4;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(energy) + header->sectionSize(energy) / 2,
                             header->height() / 2));
    // The pending 351.5 is not stored, so the grid sorts 糯米 by its stored 350.
    QCOMPARE(t.listed(),
             t.fixture.names(kAllFoodsSql + QStringLiteral(" order by energy is not null, energy, rowid")));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(t.state(), State::Edit);
    QCOMPARE(t.fixture.field(QStringLiteral("糯米"), QStringLiteral("energy")), QStringLiteral("350"));
    QCOMPARE(testsupport::child<QTableView>(t.w, "DBGrid1")->currentIndex().row(),
             foodtest::rowOf(testsupport::child<QTableView>(t.w, "DBGrid1"), QStringLiteral("糯米")));
    QCOMPARE(t.edit(5)->text(), QStringLiteral("351.5"));
    // Choosing a row in the sorted grid chooses that food.
    t.save();
    t.choose(QStringLiteral("AD钙奶"));
    QCOMPARE(t.edit(2)->text(), QStringLiteral("AD钙奶"));
    QCOMPARE(t.state(), State::Browse);
}

QTEST_MAIN(TestFoodMaintenanceWindow)
#include "test_food_maintenance_window.moc"
