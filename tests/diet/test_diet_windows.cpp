// The diet record, the recipe dialogs and the recipe browser, driven as a user drives
// them: controls by name, clicks on the image buttons, typed keys, answered questions.
#include "fixture_store.h"
#include "named_child.h"

#include "common/config.h"
#include "diet/diet_record.h"
#include "diet/recipes.h"
#include "gui/diet/diet_record_window.h"
#include "gui/diet/food_name_completer.h"
#include "gui/diet/recipe_browser_window.h"
#include "gui/diet/recipe_import_window.h"
#include "gui/diet/recipe_save_window.h"
#include "gui/foods/food_card_window.h"
#include "gui/message_box.h"
#include "gui/shell/main_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/picture.h"
#include "gui/window_opener.h"
#include "store/database.h"
#include "store/query.h"
#include "store/row_set.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <functional>

using gui::ImageButton;
using gui::MessageBox;
using testsupport::FixtureStore;

namespace {

const QString kRice = QStringLiteral("稻米（代表值）");
const QString kTofu = QStringLiteral("豆腐（代表值）");
const QString kCabbage = QStringLiteral("大白菜（代表值）");
const QString kApple = QStringLiteral("苹果（代表值）");
const QString kPork = QStringLiteral("猪肉（瘦）");
const QString kEgg = QStringLiteral("鸡蛋（代表值）");

void moveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->rect().center()),
                     widget->mapToGlobal(QPointF(widget->rect().center())), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

QStringList strings(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    QStringList values;
    for (int r = 0; r < q.recordCount(); ++r)
        values << store::Field(q.rows().value(r, 0)).asString();
    return values;
}

// All rows of a statement, each as its columns joined by "/".
QStringList rows(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.rows().columns().size(); ++c)
            cells << store::Field(q.rows().value(r, c)).asString();
        out << cells.join(QLatin1Char('/'));
    }
    return out;
}

// What a grid shows, row by row, its columns joined by "/".
// Each row as shown, without the diet record's meal column (read by mealsShown).
QStringList shown(QTableView* grid) {
    QStringList out;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            // What she sees, less the meal column that these cases do not set.
            if (!grid->isColumnHidden(c) &&
                m->headerData(c, Qt::Horizontal).toString() != QStringLiteral("餐次"))
                cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char('/'));
    }
    return out;
}

// The meal column of each row as shown.
QStringList mealsShown(QTableView* grid) {
    QStringList out;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 2).data().toString();
    return out;
}

// Chooses a meal as the user does: the box has the focus and the arrow keys step through it.
void chooseMeal(QComboBox* box, const QString& meal) {
    box->setFocus();
    const int target = box->findText(meal);
    QVERIFY(target >= 0);
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

int selectedRow(QTableView* grid) {
    return grid->selectionModel()->currentIndex().row();
}

// Typing: Latin letters and digits as keys, Chinese as the input method commits it.
void type(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(w, QString(ch));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(w, &commit);
        }
    }
}

void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

void clickRow(QTableView* grid, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Gives each window the modal helper would show to `act`, instead of a dialog loop.
struct Modal {
    QStringList opened;
    std::function<void(QDialog*)> act;
    Modal() {
        gui::setModalHook([this](QDialog* window) {
            opened << QString::fromLatin1(window->metaObject()->className());
            if (act)
                act(window);
            return int(QDialog::Accepted);
        });
    }
    ~Modal() { gui::setModalHook({}); }
};

// A fresh store, a connection and the diet window over it.
struct Diet {
    FixtureStore fixture;
    std::unique_ptr<store::Database> db = fixture.open();
    std::unique_ptr<TForm8> w;

    Diet() { open(); }
    void open() {
        w.reset();
        w = std::make_unique<TForm8>(nullptr, *db);
    }
    void addDays(int n) {
        for (int i = 0; i < n; ++i)
            click(testsupport::child<gui::ImageButton>(w, "Image12"));
    }
    void enter(const QString& food, const QString& weight) {
        testsupport::child<QComboBox>(w, "ComboBox2")->setEditText(food);
        testsupport::child<QLineEdit>(w, "LabeledEdit1")->setText(weight);
        click(testsupport::child<gui::ImageButton>(w, "Image8"));
    }
    // Each food, 100 g, at its meal, in the order given.
    void enterAtMeals(const QList<QPair<QString, QString>>& foods) {
        auto* meal = testsupport::child<QComboBox>(w, "ComboBoxMeal");
        for (const auto& [food, mealName] : foods) {
            chooseMeal(meal, mealName);
            enter(food, QStringLiteral("100"));
        }
    }
    // The day the day grid shows as current.
    int currentDay() const {
        QTableView* days = testsupport::child<QTableView>(w, "DBGrid2");
        return days->model()->index(days->selectionModel()->currentIndex().row(), 0).data().toInt();
    }
    void selectDay(int day) {
        for (int r = 0; r < testsupport::child<QTableView>(w, "DBGrid2")->model()->rowCount(); ++r)
            if (testsupport::child<QTableView>(w, "DBGrid2")->model()->index(r, 0).data().toInt() == day)
                clickRow(testsupport::child<QTableView>(w, "DBGrid2"), r);
        QCOMPARE(currentDay(), day);
    }
};

} // namespace

class TestDietWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void mainWindowOpensDietRecord();
    void opensOnTheLastDayAndItsLastEntry();
    void kindsAndFoodNames();
    void addingDaysNumbersThem();
    void deletingADay_data();
    void deletingADay();
    void entryChecksInOrderThenAdd();
    void weightBoxTakesDigitsAndPointOnly_data();
    void weightBoxTakesDigitsAndPointOnly();
    void weightBoxEditingKeys_data();
    void weightBoxEditingKeys();
    void deletingEntries();
    void deletingInMealOrder_data();
    void deletingInMealOrder();
    void chosenEntryStaysAfter_data();
    void chosenEntryStaysAfter();
    void inPlaceWeightEdit_data();
    void inPlaceWeightEdit();
    void buttonsCheckBeforeOpening();
    void foodCardGetsTheEntrysName();
    void buttonsStandAndHover_data();
    void buttonsStandAndHover();
    void closeControls_data();
    void closeControls();
    void arrowsDropTheLists();
    void recipeSaveAndImport();
    void recipeSaveRefusesABlankName_data();
    void recipeSaveRefusesABlankName();
    void recipeSaveRefusesAnEmptyDay_data();
    void recipeSaveRefusesAnEmptyDay();
    void recipeImportNeedsAChoice_data();
    void recipeImportNeedsAChoice();
    void recipeBrowser();
    void recipeBrowserWithoutRecipes();
    void sharedLibraryThroughTheRecipeWindows();
    void completionFindsFoods_data();
    void completionFindsFoods();
    void completionPickFillsTheExactName();
    void openEditorCommitsBeforeAButton_data();
    void openEditorCommitsBeforeAButton();
    void refusedEditDropsTheClick_data();
    void refusedEditDropsTheClick();
    void opensWithFocusInTheFoodName();
    void tabOrder();
    void recipeDialogsTabOrder();
    void imageButtonsByKeyboard_data();
    void imageButtonsByKeyboard();
    void imageButtonShowsItsFocus();
    void enterInTheWeightAdds();
    void escapeClosesOnlyTheCompletion();
    void totalsFollowTheEntries();
    void entryColumnsShowWholeTexts();
    void mealsKeptPerDayAndOrdered();
    void newDayInADeletedDaysNumber_data();
    void newDayInADeletedDaysNumber();
    void oldEntriesShowNoMeal();
    void mealChangedInTheGrid_data();
    void mealChangedInTheGrid();
    void recipeKeepsMeals();
    void purchasedWeightStoredAsEdible_data();
    void purchasedWeightStoredAsEdible();
    void purchasedWeightNeedsAnEdiblePortion();
};

void TestDietWindows::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
}

void TestDietWindows::init() {
    MessageBox::clearRecord();
}

void TestDietWindows::mainWindowOpensDietRecord() {
    FixtureStore fixture;
    TForm1 main(common::Config::load());
    Modal modal;
    QString caption;
    bool instanceSet = false;
    modal.act = [&](QDialog* window) {
        caption = window->windowTitle();
        instanceSet = Form8 == window;
        QCOMPARE(window->size(), QSize(798, 618));
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    };
    click(testsupport::child<gui::ImageButton>(main, "Image9"));
    QCOMPARE(modal.opened, QStringList{QStringLiteral("TForm8")});
    QVERIFY2(caption.startsWith(QStringLiteral("膳食记录")), qPrintable(caption));
    QVERIFY(instanceSet);
    QCOMPARE(Form8, nullptr);
}

void TestDietWindows::opensOnTheLastDayAndItsLastEntry() {
    Diet d;
    QCOMPARE(testsupport::child<QTableView>(d.w, "DBGrid2")->model()->rowCount(), 0);
    QCOMPARE(testsupport::child<QTableView>(d.w, "DBGrid1")->model()->rowCount(), 0);
    d.addDays(3);
    d.selectDay(2);
    d.enter(kRice, QStringLiteral("100"));
    d.enter(kTofu, QStringLiteral("50"));
    d.selectDay(3);
    d.enter(kApple, QStringLiteral("200"));
    d.selectDay(2);

    d.open(); // again, as the user opens it again
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid2")), (QStringList{"1", "2", "3"}));
    QCOMPARE(selectedRow(testsupport::child<QTableView>(d.w, "DBGrid2")), 2);
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")), QStringList{kApple + "/200"});
    QCOMPARE(selectedRow(testsupport::child<QTableView>(d.w, "DBGrid1")), 0);
    QCOMPARE(
        testsupport::child<QTableView>(d.w, "DBGrid1")->model()->headerData(0, Qt::Horizontal).toString(),
        QStringLiteral("食物名称"));
    QCOMPARE(
        testsupport::child<QTableView>(d.w, "DBGrid1")->model()->headerData(1, Qt::Horizontal).toString(),
        QStringLiteral("可食部生重 (克/毫升)"));
    QCOMPARE(
        testsupport::child<QTableView>(d.w, "DBGrid2")->model()->headerData(0, Qt::Horizontal).toString(),
        QStringLiteral("天次"));

    // The entry grid follows the day chosen in the day grid.
    d.selectDay(2);
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")),
             (QStringList{kRice + "/100", kTofu + "/50"}));
    d.selectDay(1);
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")), QStringList{});
}

void TestDietWindows::kindsAndFoodNames() {
    Diet d;
    QComboBox* kinds = testsupport::child<QComboBox>(d.w, "ComboBox1");
    QComboBox* foods = testsupport::child<QComboBox>(d.w, "ComboBox2");
    QStringList entries;
    for (int i = 0; i < kinds->count(); ++i)
        entries << kinds->itemText(i);
    QCOMPARE(entries, (QStringList{"01 谷类及制品", "03 干豆类及制品", "04 蔬菜类及制品", "06 水果类及制品",
                                   "08 畜肉类及制品", "11 蛋类及制品"}));
    QCOMPARE(kinds->currentIndex(), 0);
    QCOMPARE(foods->count(), 1);
    QCOMPARE(foods->itemText(0), kRice);
    QCOMPARE(foods->currentText(), QString()); // offered, not chosen

    kinds->setCurrentIndex(2);
    QCOMPARE(foods->count(), 1);
    QCOMPARE(foods->itemText(0), kCabbage);
    QCOMPARE(foods->currentText(), QString());

    // Text that is no kind leaves the food list as it was.
    foods->setEditText(QStringLiteral("typed"));
    kinds->setEditText(QString());
    QTest::keyClicks(kinds->lineEdit(), QStringLiteral("zz"));
    QCOMPARE(foods->count(), 1);
    QCOMPARE(foods->itemText(0), kCabbage);
    QCOMPARE(foods->currentText(), QStringLiteral("typed"));

    // Typing a whole entry chooses that kind.
    kinds->setEditText(QStringLiteral("11 蛋类及制品"));
    QCOMPARE(foods->itemText(0), kEgg);
    QCOMPARE(foods->currentText(), QString());
}

void TestDietWindows::addingDaysNumbersThem() {
    Diet d;
    d.addDays(1);
    QCOMPARE(strings(*d.db, QStringLiteral("select tsid from ts order by tsid")), QStringList{"1"});
    QCOMPARE(d.currentDay(), 1);
    d.enter(kRice, QStringLiteral("10"));
    d.addDays(1);
    QCOMPARE(strings(*d.db, QStringLiteral("select tsid from ts order by tsid")), (QStringList{"1", "2"}));
    QCOMPARE(d.currentDay(), 2); // the new day is current, with no entries
    QCOMPARE(selectedRow(testsupport::child<QTableView>(d.w, "DBGrid2")), 1);
    QCOMPARE(testsupport::child<QTableView>(d.w, "DBGrid1")->model()->rowCount(), 0);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestDietWindows::deletingADay_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("daysLeft");
    QTest::addColumn<QStringList>("entryDaysLeft");
    QTest::addColumn<QString>("nextNewDay");
    QTest::newRow("day 2 of 3") << 2 << true << QStringList{"1", "3"} << QStringList{"1", "3"} << "4";
    QTest::newRow("the last day frees its number")
        << 3 << true << QStringList{"1", "2"} << QStringList{"1", "2"} << "3";
    QTest::newRow("No keeps everything")
        << 2 << false << QStringList{"1", "2", "3"} << QStringList{"1", "2", "3"} << "4";
}

void TestDietWindows::deletingADay() {
    QFETCH(int, day);
    QFETCH(bool, yes);
    QFETCH(QStringList, daysLeft);
    QFETCH(QStringList, entryDaysLeft);
    QFETCH(QString, nextNewDay);
    Diet d;
    d.addDays(3);
    for (int n : {1, 2, 3}) {
        d.selectDay(n);
        d.enter(kRice, QString::number(10 * n));
        d.enter(kApple, QString::number(n));
    }
    d.selectDay(day);
    MessageBox::setNextAnswer(yes ? MessageBox::Answer::Yes : MessageBox::Answer::No);
    click(testsupport::child<gui::ImageButton>(d.w, "Image13"));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::shown()[0].text, QStringLiteral("确定要删除 第%1天 食谱吗?").arg(day));
    QCOMPARE(strings(*d.db, QStringLiteral("select tsid from ts order by tsid")), daysLeft);
    QCOMPARE(strings(*d.db, QStringLiteral("select distinct tc from foodcheck order by tc")), entryDaysLeft);
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid2")), daysLeft);
    // The entry grid shows the current day's entries, whichever day that now is.
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")),
             (QStringList{kRice + "/" + QString::number(10 * d.currentDay()),
                          kApple + "/" + QString::number(d.currentDay())}));
    if (!yes)
        QCOMPARE(d.currentDay(), day);
    click(testsupport::child<gui::ImageButton>(d.w, "Image12"));
    QCOMPARE(QString::number(d.currentDay()), nextNewDay);
    QCOMPARE(testsupport::child<QTableView>(d.w, "DBGrid1")->model()->rowCount(), 0);
}

void TestDietWindows::entryChecksInOrderThenAdd() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    struct Step {
        bool addDayFirst;
        QString name;
        QString weight;
        QString message;
        QWidget* focus;
        QString weightAfter;
    };
    const QList<Step> steps{
        {false, kRice, "10", "请先增加天数！", nullptr, "10"},
        {true, "   ", "10", "请输入食物名称！", testsupport::child<QWidget>(d.w, "ComboBox2"), "10"},
        {false, "无此物", "", "请输入数值！", testsupport::child<QWidget>(d.w, "LabeledEdit1"), ""},
        {false, "无此物", "1.2.3", "请输入数值！", testsupport::child<QWidget>(d.w, "LabeledEdit1"), ""},
        {false, "无此物", "0", "请输入大于 0 的重量！", testsupport::child<QWidget>(d.w, "LabeledEdit1"), ""},
        {false, "无此物", "0.00", "请输入大于 0 的重量！", testsupport::child<QWidget>(d.w, "LabeledEdit1"),
         ""},
        {false, "无此物", "10", "无此食物！", testsupport::child<QWidget>(d.w, "ComboBox2"), "10"},
    };
    for (const Step& s : steps) {
        if (s.addDayFirst)
            d.addDays(1);
        MessageBox::clearRecord();
        testsupport::child<QLineEdit>(d.w, "LabeledEdit1")->setFocus();
        d.enter(s.name, s.weight);
        QCOMPARE(MessageBox::shownTexts(), QStringList{s.message});
        QCOMPARE(testsupport::child<QLineEdit>(d.w, "LabeledEdit1")->text(), s.weightAfter);
        if (s.focus)
            QVERIFY2(s.focus->isAncestorOf(QApplication::focusWidget()) ||
                         QApplication::focusWidget() == s.focus,
                     qPrintable(s.message));
        QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from foodcheck")), QStringList{"0"});
    }

    // Blanks around the name are dropped; the kind box may show another kind; a weight
    // below 1 g is a weight.
    MessageBox::clearRecord();
    testsupport::child<QComboBox>(d.w, "ComboBox1")->setCurrentIndex(3);
    d.enter("  " + kRice + " ", QStringLiteral("12.5"));
    d.enter(kRice, QStringLiteral("0.5"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(rows(*d.db,
                  QStringLiteral("select tc, swname, zl, ifnull(foodid, '-') from foodcheck order by rowid")),
             (QStringList{"1/" + kRice + "/12.5/-", "1/" + kRice + "/0.5/-"}));
    // The name box keeps the food, the weight box is empty for the next one, and the new
    // entry is the grid's current row.
    QCOMPARE(testsupport::child<QComboBox>(d.w, "ComboBox2")->currentText(), kRice);
    QCOMPARE(testsupport::child<QLineEdit>(d.w, "LabeledEdit1")->text(), QString());
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")),
             (QStringList{kRice + "/12.5", kRice + "/0.5"}));
    QCOMPARE(selectedRow(testsupport::child<QTableView>(d.w, "DBGrid1")), 1);
    QCOMPARE(QApplication::focusWidget(), testsupport::child<QTableView>(d.w, "DBGrid1"));
}

void TestDietWindows::weightBoxTakesDigitsAndPointOnly_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key"); // a key pressed after the text, 0 for none
    QTest::addColumn<QString>("result");
    QTest::newRow("letters, minus and comma dropped") << ""
                                                      << "1a2-,.5b" << 0 << "12.5";
    QTest::newRow("a second point still passes") << ""
                                                 << "1.2.3" << 0 << "1.2.3";
    QTest::newRow("blanks dropped") << ""
                                    << " 7 " << 0 << "7";
    QTest::newRow("Backspace erases") << ""
                                      << "42" << int(Qt::Key_Backspace) << "4";
    QTest::newRow("Delete still works") << "42"
                                        << "" << int(Qt::Key_Delete) << "2";
}

// The keys that edit rather than type, each pressed in a box holding "123.5" with the
// cursor at its end, then "9" typed.
void TestDietWindows::weightBoxEditingKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("result");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "123.9";
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << "123.95";
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "9123.5";
    QTest::newRow("Home, End") << int(Qt::Key_End) << 0 << "123.59";
    QTest::newRow("Ctrl+A replaces all") << int(Qt::Key_A) << int(Qt::ControlModifier) << "9";
    QTest::newRow("Ctrl+Z undoes the typing") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "9";
    QTest::newRow("Ctrl+X cuts the selection") << int(Qt::Key_X) << int(Qt::ControlModifier) << "9";
}

void TestDietWindows::weightBoxEditingKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, result);
    Diet d;
    QLineEdit* weight = testsupport::child<QLineEdit>(d.w, "LabeledEdit1");
    type(weight, QStringLiteral("123.5"));
    const auto mods = Qt::KeyboardModifiers(modifiers);
    if (key == Qt::Key_End)
        QTest::keyClick(weight, Qt::Key_Home);
    if (key == Qt::Key_X) {
        QTest::keyClick(weight, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(weight, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("123.5"));
        // and pasted back
        QTest::keyClick(weight, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(weight->text(), QStringLiteral("123.5"));
        QTest::keyClick(weight, Qt::Key_A, Qt::ControlModifier);
    } else {
        QTest::keyClick(weight, Qt::Key(key), mods);
    }
    if (key == Qt::Key_Z) {
        QCOMPARE(weight->text(), QString());
        type(weight, QStringLiteral("9"));
    } else {
        type(weight, QStringLiteral("9"));
    }
    QCOMPARE(weight->text(), result);
}

void TestDietWindows::weightBoxTakesDigitsAndPointOnly() {
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, result);
    Diet d;
    QLineEdit* weight = testsupport::child<QLineEdit>(d.w, "LabeledEdit1");
    weight->setText(start);
    weight->setCursorPosition(0);
    if (!typed.isEmpty()) {
        weight->setCursorPosition(int(start.size()));
        type(weight, typed);
    }
    if (key)
        QTest::keyClick(weight, Qt::Key(key));
    QCOMPARE(weight->text(), result);
}

void TestDietWindows::deletingEntries() {
    Diet d;
    d.addDays(2);
    d.enter(kRice, QStringLiteral("1"));
    d.enter(kTofu, QStringLiteral("2"));
    d.enter(kApple, QStringLiteral("3"));
    clickRow(testsupport::child<QTableView>(d.w, "DBGrid1"), 1);
    click(testsupport::child<gui::ImageButton>(d.w, "Image9"));
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")),
             (QStringList{kRice + "/1", kApple + "/3"}));
    QCOMPARE(strings(*d.db, QStringLiteral("select swname from foodcheck order by rowid")),
             (QStringList{kRice, kApple}));
    // Delete in the grid does the same to the chosen entry; in a cell being typed into it
    // only edits the text.
    clickRow(testsupport::child<QTableView>(d.w, "DBGrid1"), 1);
    testsupport::child<QTableView>(d.w, "DBGrid1")->setFocus();
    QTest::keyClick(testsupport::child<QTableView>(d.w, "DBGrid1"), Qt::Key_Delete);
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")), (QStringList{kRice + "/1"}));
    QCOMPARE(strings(*d.db, QStringLiteral("select swname from foodcheck order by rowid")),
             (QStringList{kRice}));
    d.enter(kApple, QStringLiteral("3"));
    // On a day without entries it does nothing, and asks nothing.
    d.selectDay(1);
    QTest::keyClick(testsupport::child<QTableView>(d.w, "DBGrid1"), Qt::Key_Delete);
    click(testsupport::child<gui::ImageButton>(d.w, "Image9"));
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from foodcheck")), QStringList{"2"});
    QVERIFY(MessageBox::shown().isEmpty());
}

// The grid shows the day in meal order, not in the order of typing: the entry deleted is
// the one chosen in the grid, by 删除 and by the Delete key.
void TestDietWindows::deletingInMealOrder_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QStringList>("left"); // in the order of typing
    // Typed: rice 晚餐, egg 早餐, apple 午餐; shown: egg, apple, rice.
    QTest::newRow("first shown, typed second") << 0 << false << QStringList{kRice, kApple};
    QTest::newRow("second shown, typed last") << 1 << false << QStringList{kRice, kEgg};
    QTest::newRow("last shown, typed first") << 2 << false << QStringList{kEgg, kApple};
    QTest::newRow("first shown, by the Delete key") << 0 << true << QStringList{kRice, kApple};
}

void TestDietWindows::deletingInMealOrder() {
    QFETCH(int, row);
    QFETCH(bool, byKey);
    QFETCH(QStringList, left);
    Diet d;
    d.addDays(1);
    d.enterAtMeals({{kRice, "晚餐"}, {kEgg, "早餐"}, {kApple, "午餐"}});
    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    QCOMPARE(shown(grid), (QStringList{kEgg + "/100", kApple + "/100", kRice + "/100"}));
    clickRow(grid, row);
    if (byKey) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Delete);
    } else {
        click(testsupport::child<gui::ImageButton>(d.w, "Image9"));
    }
    QCOMPARE(strings(*d.db, QStringLiteral("select swname from foodcheck order by rowid")), left);
}

// What leaves the day's entries as they were leaves the entry chosen in the grid chosen: the
// next 删除 takes that one.
void TestDietWindows::chosenEntryStaysAfter_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left"); // in the order of typing
    // Typed: rice 晚餐, egg 早餐, apple 午餐; shown: egg, apple, rice.
    for (const char* action : {"save as recipe", "delete day, No", "delete day, Cancel"}) {
        QTest::addRow("%s, first shown", action) << action << 0 << QStringList{kRice, kApple};
        QTest::addRow("%s, second shown", action) << action << 1 << QStringList{kRice, kEgg};
    }
    QTest::newRow("save as recipe, last shown") << "save as recipe" << 2 << QStringList{kEgg, kApple};
}

void TestDietWindows::chosenEntryStaysAfter() {
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(QStringList, left);
    Diet d;
    Modal modal;
    d.addDays(1);
    d.enterAtMeals({{kRice, "晚餐"}, {kEgg, "早餐"}, {kApple, "午餐"}});
    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    clickRow(grid, row);
    if (action == QLatin1String("save as recipe")) {
        modal.act = [&](QDialog* window) {
            testsupport::child<QLineEdit>(window, "Edit1")->setText(QStringLiteral("一日"));
            click(testsupport::child<QPushButton>(window, "xpButton1"));
        };
        testsupport::child<QPushButton>(d.w, "xpBitBtn1")->click();
        QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from sps")), QStringList{"3"});
    } else {
        MessageBox::setNextAnswer(action.endsWith(QLatin1String("No")) ? MessageBox::Answer::No
                                                                       : MessageBox::Answer::Cancel);
        click(testsupport::child<gui::ImageButton>(d.w, "Image13"));
        QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from ts")), QStringList{"1"});
    }
    QCOMPARE(selectedRow(grid), row);
    click(testsupport::child<gui::ImageButton>(d.w, "Image9"));
    QCOMPARE(strings(*d.db, QStringLiteral("select swname from foodcheck order by rowid")), left);
}

void TestDietWindows::inPlaceWeightEdit_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("a number") << 1 << "30.5" << kTofu + "/30.5" << QStringList{};
    QTest::newRow("text is refused") << 1 << "abc" << kTofu + "/50" << QStringList{"请输入数值！"};
    QTest::newRow("a negative weight is refused")
        << 1 << "-5" << kTofu + "/50" << QStringList{"请输入数值！"};
    QTest::newRow("empty is refused") << 1 << "" << kTofu + "/50" << QStringList{"请输入数值！"};
    QTest::newRow("0 is refused") << 1 << "0" << kTofu + "/50" << QStringList{"请输入大于 0 的重量！"};
    QTest::newRow("0.0 is refused") << 1 << " 0.0" << kTofu + "/50" << QStringList{"请输入大于 0 的重量！"};
    QTest::newRow("a small weight") << 1 << "0.2" << kTofu + "/0.2" << QStringList{};
    QTest::newRow("a food of the table") << 0 << " " + kApple << kApple + "/50" << QStringList{};
    QTest::newRow("a name no food has is refused")
        << 0 << "豆花" << kTofu + "/50" << QStringList{"无此食物！"};
    QTest::newRow("an empty name is refused") << 0 << " " << kTofu + "/50" << QStringList{"请输入食物名称！"};
}

void TestDietWindows::inPlaceWeightEdit() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    d.addDays(1);
    d.enter(kRice, QStringLiteral("100"));
    d.enter(kTofu, QStringLiteral("50"));
    MessageBox::clearRecord();

    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    const QModelIndex cell = grid->model()->index(1, column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget(), grid->viewport());
    editor->setText(typed); // what the user typed, Chinese included
    QTest::keyClick(editor, Qt::Key_Return);
    const QPointer<QLineEdit> closing(editor);
    QTRY_VERIFY(closing.isNull() || !closing->isVisible()); // the grid commits after the key
    QCOMPARE(MessageBox::shownTexts(), messages);
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck order by rowid")),
             (QStringList{kRice + "/100", stored}));
    QCOMPARE(shown(grid).value(1), stored);
    QCOMPARE(testsupport::child<store::RowSet>(d.w, "ADOTable_ts")->state(), store::RowSet::State::Browse);
}

void TestDietWindows::buttonsCheckBeforeOpening() {
    Diet d;
    Modal modal;
    struct Press {
        ImageButton* imageButton;
        QPushButton* pushButton;
        QString message;     // shown instead of opening
        QString windowClass; // opened, when no message
    };
    // With no days at all.
    const QList<Press> empty{
        {testsupport::child<gui::ImageButton>(d.w, "Image6"), nullptr, "没有食物数据可以处理！", ""},
        {testsupport::child<gui::ImageButton>(d.w, "Button1"), nullptr, "请先增加天数！", ""},
        {nullptr, testsupport::child<QPushButton>(d.w, "xpBitBtn2"), "请先增加天数！", ""},
        {nullptr, testsupport::child<QPushButton>(d.w, "xpBitBtn1"), "", "TForm4"},
        {testsupport::child<gui::ImageButton>(d.w, "Image3"), nullptr, "没有选定食物或食物录入为空！", ""},
        {testsupport::child<gui::ImageButton>(d.w, "Image4"), nullptr, "", "TForm15"},
        {testsupport::child<gui::ImageButton>(d.w, "Image7"), nullptr, "", "TForm14"},
    };
    // With an entry on day 1 and the empty day 2 current.
    const QList<Press> filled{
        {testsupport::child<gui::ImageButton>(d.w, "Image6"), nullptr, "", "TForm13"},
        {testsupport::child<gui::ImageButton>(d.w, "Button1"), nullptr, "", "TForm16"},
        {nullptr, testsupport::child<QPushButton>(d.w, "xpBitBtn2"), "", "TForm10"},
        {nullptr, testsupport::child<QPushButton>(d.w, "xpBitBtn1"), "", "TForm4"},
        {testsupport::child<gui::ImageButton>(d.w, "Image3"), nullptr, "没有选定食物或食物录入为空！", ""},
    };
    auto run = [&](const QList<Press>& presses) {
        for (const Press& p : presses) {
            MessageBox::clearRecord();
            modal.opened.clear();
            if (p.imageButton)
                click(p.imageButton);
            else
                p.pushButton->click();
            const QString name = p.imageButton ? p.imageButton->label() : p.pushButton->text();
            QCOMPARE(MessageBox::shownTexts(), p.message.isEmpty() ? QStringList{} : QStringList{p.message});
            QVERIFY2(modal.opened == (p.windowClass.isEmpty() ? QStringList{} : QStringList{p.windowClass}),
                     qPrintable(name));
        }
    };
    run(empty);
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from sps")), QStringList{"0"});
    d.addDays(1);
    d.enter(kRice, QStringLiteral("5"));
    d.addDays(1);
    run(filled);
}

void TestDietWindows::foodCardGetsTheEntrysName() {
    Diet d;
    d.addDays(1);
    d.enter(kRice, QStringLiteral("5"));
    d.enter(kPork, QStringLiteral("6"));
    clickRow(testsupport::child<QTableView>(d.w, "DBGrid1"), 0);
    lsswname.clear();
    Modal modal;
    QString cardShows;
    modal.act = [&](QDialog* window) {
        if (auto* card = qobject_cast<TForm11*>(window))
            cardShows = testsupport::child<QLineEdit>(card, "DBEdit2")->text(); // DBEdit2: the food's name
    };
    click(testsupport::child<gui::ImageButton>(d.w, "Image3"));
    QCOMPARE(lsswname, kRice);
    QCOMPARE(modal.opened, QStringList{QStringLiteral("TForm11")});
    QCOMPARE(cardShows, kRice);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestDietWindows::buttonsStandAndHover_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("designTop");
    QTest::addColumn<int>("hoverTop");
    QTest::addColumn<int>("restTop");
    QTest::newRow("Image12") << "Image12"
                             << "增加一天(N)" << 436 << 433 << 436;
    QTest::newRow("Image13") << "Image13"
                             << "删除一天(E)" << 438 << 433 << 436;
    QTest::newRow("Image8") << "Image8"
                            << "添加(A)" << 404 << 401 << 404;
    QTest::newRow("Image9") << "Image9"
                            << "删除(D)" << 403 << 401 << 404;
    QTest::newRow("Button1") << "Button1"
                             << "历史食谱(H)" << 513 << 510 << 513;
    QTest::newRow("Image3") << "Image3"
                            << "食物成分(F)" << 514 << 510 << 513;
    QTest::newRow("Image4") << "Image4"
                            << "快速查询(Q)" << 513 << 510 << 513;
    QTest::newRow("Image5") << "Image5"
                            << "退出(X)" << 513 << 510 << 513;
    QTest::newRow("Image6") << "Image6"
                            << "营养分析(Y)" << 483 << 480 << 483;
    QTest::newRow("Image7") << "Image7"
                            << "食谱打印(P)" << 544 << 541 << 543;
    QTest::newRow("Image2") << "Image2"
                            << "✕" << 28 << 25 << 28;
    QTest::newRow("Image10 has no hover") << "Image10"
                                          << "▼" << 0 << 0 << 0;
}

void TestDietWindows::buttonsStandAndHover() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, designTop);
    QFETCH(int, hoverTop);
    QFETCH(int, restTop);
    Diet d;
    d.w->show();
    auto* button = d.w->findChild<ImageButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->label(), label);
    QCOMPARE(button->y(), designTop);
    moveOver(button);
    QCOMPARE(button->y(), hoverTop);
    moveOver(testsupport::child<gui::Picture>(d.w, "Image1"));
    QCOMPARE(button->y(), restTop);
}

void TestDietWindows::closeControls_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("退出") << "Image5";
    QTest::newRow("close mark") << "Image2";
}

void TestDietWindows::closeControls() {
    QFETCH(QString, name);
    Diet d;
    d.w->show();
    QVERIFY(d.w->isVisible());
    click(d.w->findChild<ImageButton*>(name));
    QVERIFY(!d.w->isVisible());
}

void TestDietWindows::arrowsDropTheLists() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
    const QList<std::pair<ImageButton*, QComboBox*>> arrows{
        {testsupport::child<gui::ImageButton>(d.w, "Image10"),
         testsupport::child<QComboBox>(d.w, "ComboBox1")},
        {testsupport::child<gui::ImageButton>(d.w, "Image11"),
         testsupport::child<QComboBox>(d.w, "ComboBox2")}};
    for (const auto& [arrow, box] : arrows) {
        // The arrow's panel lies over the list's own button, at its right end.
        const QRect panel = arrow->parentWidget()->geometry();
        QVERIFY(box->geometry().contains(panel));
        QVERIFY(box->geometry().right() - panel.right() < 4);
        click(arrow);
        QTRY_VERIFY(box->view()->isVisible());
        // The box whose list dropped has the window's focus, not the arrow.
        QVERIFY(d.w->focusWidget() == box || d.w->focusWidget() == box->lineEdit());
        box->hidePopup();
        QTRY_VERIFY(!box->view()->isVisible());
    }
}

void TestDietWindows::recipeSaveAndImport() {
    Diet d;
    Modal modal;
    d.addDays(3);
    d.selectDay(1);
    d.enter(kTofu, QStringLiteral("30"));
    d.enter(kRice, QStringLiteral("90"));
    d.enter(kApple, QStringLiteral("10"));
    d.selectDay(2);
    d.enter(kCabbage, QStringLiteral("200"));
    d.selectDay(3);
    d.enter(kEgg, QStringLiteral("60"));

    // Day 1 saved as A through the button, day 2 added to A with Enter in the name box.
    const QList<std::pair<int, bool>> saves{{1, false}, {2, true}};
    for (const auto& [day, byEnter] : saves) {
        d.selectDay(day);
        modal.act = [&, byEnter = byEnter](QDialog* window) {
            auto* dialog = qobject_cast<TForm4*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("保存为食谱"));
            QCOMPARE(testsupport::child<QPushButton>(dialog, "xpButton1")->text(), QStringLiteral("保   存"));
            QTest::keyClicks(testsupport::child<QLineEdit>(dialog, "Edit1"), QStringLiteral("  A "));
            if (byEnter)
                QTest::keyClick(testsupport::child<QLineEdit>(dialog, "Edit1"), Qt::Key_Return);
            else
                click(testsupport::child<QPushButton>(dialog, "xpButton1"));
            QVERIFY(!dialog->isVisible());
        };
        testsupport::child<QPushButton>(d.w, "xpBitBtn1")->click();
    }
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(rows(*d.db, QStringLiteral("select spname, swname, zl from sps order by sptime, rowid")),
             (QStringList{"A/" + kTofu + "/30", "A/" + kRice + "/90", "A/" + kApple + "/10",
                          "A/" + kCabbage + "/200"}));
    // Moments never go back in the order of writing.
    const QStringList moments = strings(*d.db, QStringLiteral("select sptime from sps order by rowid"));
    for (int i = 1; i < moments.size(); ++i)
        QVERIFY(moments[i - 1] <= moments[i]);

    // Import A into day 3, which has an entry already.
    d.selectDay(3);
    QStringList offered;
    modal.act = [&](QDialog* window) {
        auto* dialog = qobject_cast<TForm10*>(window);
        QVERIFY(dialog);
        // It imports, and says so in its caption and on its button.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("导入食谱"));
        QCOMPARE(testsupport::child<QPushButton>(dialog, "xpButton1")->text(), QStringLiteral("导   入"));
        for (int i = 0; i < testsupport::child<QComboBox>(dialog, "ComboBox1")->count(); ++i)
            offered << testsupport::child<QComboBox>(dialog, "ComboBox1")->itemText(i);
        QCOMPARE(testsupport::child<QComboBox>(dialog, "ComboBox1")->currentText(), QString());
        testsupport::child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(0);
        click(testsupport::child<QPushButton>(dialog, "xpButton1"));
        QVERIFY(!dialog->isVisible());
    };
    testsupport::child<QPushButton>(d.w, "xpBitBtn2")->click();
    QCOMPARE(offered, QStringList{QStringLiteral("A")}); // once, however many items
    // The grid shows the imported entries at once, after the day's own.
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")),
             (QStringList{kEgg + "/60", kTofu + "/30", kRice + "/90", kApple + "/10", kCabbage + "/200"}));
    QCOMPARE(strings(*d.db, QStringLiteral("select distinct tc from foodcheck where rowid > 5")),
             QStringList{"3"});
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from foodcheck")), QStringList{"9"});
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from ts")), QStringList{"3"});
}

void TestDietWindows::recipeSaveRefusesABlankName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("empty, button") << "" << false;
    QTest::newRow("blanks, button") << "   " << false;
    QTest::newRow("empty, Enter") << "" << true;
}

void TestDietWindows::recipeSaveRefusesABlankName() {
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    Diet d;
    d.addDays(1);
    d.enter(kRice, QStringLiteral("1"));
    TForm4 dialog(d.w.get(), *d.db, *testsupport::child<store::RowSet>(d.w, "ADOTable_ts"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(testsupport::child<QLineEdit>(dialog, "Edit1"), typed);
    if (byEnter)
        QTest::keyClick(testsupport::child<QLineEdit>(dialog, "Edit1"), Qt::Key_Return);
    else
        click(testsupport::child<QPushButton>(dialog, "xpButton1"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("食谱名称不能为空！")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), testsupport::child<QLineEdit>(dialog, "Edit1"));
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from sps")), QStringList{"0"});
}

// A day without entries gives no recipe: she is told so rather than the window closing as
// after a save, and nothing is written to either place.
void TestDietWindows::recipeSaveRefusesAnEmptyDay_data() {
    QTest::addColumn<int>("days"); // the last one, current, has no entries
    QTest::addColumn<bool>("shared");
    QTest::newRow("an empty day, her own") << 2 << false;
    QTest::newRow("an empty day, the library") << 2 << true;
    QTest::newRow("no days at all") << 0 << false;
}

void TestDietWindows::recipeSaveRefusesAnEmptyDay() {
    QFETCH(int, days);
    QFETCH(bool, shared);
    Diet d;
    if (days > 0) {
        d.addDays(1);
        d.enter(kRice, QStringLiteral("100"));
        d.addDays(days - 1);
    }
    TForm4 dialog(d.w.get(), *d.db, *testsupport::child<store::RowSet>(d.w, "ADOTable_ts"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    testsupport::child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("空的一天"));
    if (shared)
        testsupport::child<QRadioButton>(dialog, "RadioButton2")->setChecked(true);
    click(testsupport::child<QPushButton>(dialog, "xpButton1"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("当前天次没有食物，不能存为食谱！")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from sps")), QStringList{"0"});
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from sps_shared")), QStringList{"0"});
}

void TestDietWindows::recipeImportNeedsAChoice_data() {
    QTest::addColumn<bool>("haveRecipe");
    QTest::addColumn<QString>("typed");
    QTest::newRow("no recipes at all") << false << "";
    QTest::newRow("nothing chosen") << true << "";
    QTest::newRow("typed text that is no recipe") << true << "B";
    QTest::newRow("part of a recipe's name") << true << "早";
}

void TestDietWindows::recipeImportNeedsAChoice() {
    QFETCH(bool, haveRecipe);
    QFETCH(QString, typed);
    Diet d;
    d.addDays(1);
    d.enter(kRice, QStringLiteral("1"));
    if (haveRecipe) {
        store::Query q(*d.db);
        q.setSql(QStringLiteral("insert into sps (spname, sptime, swname, zl) values ('早餐', '2026-01-01 "
                                "08:00:00.000', :n, 5)"));
        q.bind(QStringLiteral("n"), kApple);
        q.execute();
    }
    TForm10 dialog(d.w.get(), *d.db, *testsupport::child<store::RowSet>(d.w, "ADOTable_t"),
                   *testsupport::child<store::RowSet>(d.w, "ADOTable_ts"));
    dialog.show();
    testsupport::child<QComboBox>(dialog, "ComboBox1")
        ->setEditText(typed); // Chinese comes through the input method, not keys
    click(testsupport::child<QPushButton>(dialog, "xpButton1"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("请选择食谱！")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from foodcheck")), QStringList{"1"});
}

void TestDietWindows::recipeBrowser() {
    Diet d;
    Modal modal;
    d.addDays(2);
    store::Query q(*d.db);
    // Recipe A written by two saves, the second earlier on the clock than... no: later;
    // within one save the rows share a millisecond. B in between.
    const struct {
        const char* name;
        const char* moment;
        QString food;
        double weight;
    } written[]{
        {"A", "2026-03-01 08:00:00.120", kTofu, 30},
        {"A", "2026-03-01 08:00:00.120", kRice, 90},
        {"B", "2026-03-02 12:30:45.500", kApple, 150},
        {"A", "2026-03-03 18:05:09.001", kCabbage, 200},
    };
    for (const auto& row : written) {
        q.setSql(QStringLiteral("insert into sps (spname, sptime, swname, zl) values (:s, :t, :n, :z)"));
        q.bind(QStringLiteral("s"), QString::fromUtf8(row.name));
        q.bind(QStringLiteral("t"), QString::fromLatin1(row.moment));
        q.bind(QStringLiteral("n"), row.food);
        q.bind(QStringLiteral("z"), row.weight);
        q.execute();
    }
    d.selectDay(1);
    d.enter(kEgg, QStringLiteral("60"));

    struct Case {
        const char* how;
        std::function<void(TForm16*)> choose;
        QStringList expectItemsShown; // after choosing, before the copy
        QStringList appended;
        QString question; // asked before the copy, naming the recipe, the day and its foods
    };
    const QStringList itemsA{"2026-03-01 08:00:00/" + kTofu + "/30", "2026-03-01 08:00:00/" + kRice + "/90",
                             "2026-03-03 18:05:09/" + kCabbage + "/200"};
    const QStringList itemsB{"2026-03-02 12:30:45/" + kApple + "/150"};
    const QList<Case> cases{
        {"first recipe, as opened",
         [](TForm16*) {},
         itemsA,
         {kTofu + "/30", kRice + "/90", kCabbage + "/200"},
         "把食谱“A”的 3 种食物添加到第 2 天的膳食记录中吗？"},
        {"clicked",
         [](TForm16* w) { clickRow(testsupport::child<QTableView>(w, "DBGrid1"), 1); },
         itemsB,
         {kApple + "/150"},
         "把食谱“B”的 1 种食物添加到第 2 天的膳食记录中吗？"},
        // Arrow keys move the selection without reloading the items; the copy follows the
        // name grid.
        {"arrow keys",
         [](TForm16* w) {
             testsupport::child<QTableView>(w, "DBGrid1")->setFocus();
             QTest::keyClick(testsupport::child<QTableView>(w, "DBGrid1"), Qt::Key_Down);
         },
         itemsA,
         {kApple + "/150"},
         "把食谱“B”的 1 种食物添加到第 2 天的膳食记录中吗？"},
    };
    for (const Case& c : cases) {
        d.selectDay(2);
        const QStringList before = shown(testsupport::child<QTableView>(d.w, "DBGrid1"));
        QStringList namesShown, itemsShown, headers;
        modal.act = [&](QDialog* window) {
            auto* browser = qobject_cast<TForm16*>(window);
            QVERIFY(browser);
            QCOMPARE(browser->windowTitle(), QStringLiteral("食谱明细"));
            browser->show();
            QVERIFY(QTest::qWaitForWindowActive(browser));
            namesShown = shown(testsupport::child<QTableView>(browser, "DBGrid1"));
            QCOMPARE(selectedRow(testsupport::child<QTableView>(browser, "DBGrid1")), 0);
            for (int col = 0; col < 3; ++col)
                headers << testsupport::child<QTableView>(browser, "DBGrid2")
                               ->model()
                               ->headerData(col, Qt::Horizontal)
                               .toString();
            c.choose(browser);
            itemsShown = shown(testsupport::child<QTableView>(browser, "DBGrid2"));
            QCOMPARE(testsupport::child<QPushButton>(browser, "xpButton1")->text(),
                     QStringLiteral("导   入"));
            // Answered No first: nothing is added and the window stays for another choice.
            MessageBox::clearRecord();
            MessageBox::setNextAnswer(MessageBox::Answer::No);
            const QStringList dayBefore = shown(testsupport::child<QTableView>(d.w, "DBGrid1"));
            click(testsupport::child<QPushButton>(browser, "xpButton1"));
            QVERIFY(browser->isVisible());
            QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")), dayBefore);
            MessageBox::setNextAnswer(MessageBox::Answer::Yes);
            click(testsupport::child<QPushButton>(browser, "xpButton1"));
            QVERIFY(!browser->isVisible());
            QCOMPARE(MessageBox::shownTexts(), (QStringList{c.question, c.question}));
            MessageBox::clearRecord();
        };
        click(testsupport::child<gui::ImageButton>(d.w, "Button1"));
        QCOMPARE(modal.opened.size(), 1);
        modal.opened.clear();
        QCOMPARE(namesShown, (QStringList{"A", "B"}));
        QCOMPARE(headers, (QStringList{"配餐时间", "食物名称", "重量（克/毫升）"}));
        QVERIFY2(itemsShown == c.expectItemsShown, c.how);
        QVERIFY2(shown(testsupport::child<QTableView>(d.w, "DBGrid1")) == before + c.appended, c.how);
        QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from foodcheck where tc = 1")),
                 QStringList{"1"});
        // Every entry of day 2 is the recipe's copy; clear it for the next case.
        for (const QString& day :
             strings(*d.db, QStringLiteral("select distinct tc from foodcheck where tc <> 1")))
            QCOMPARE(day, QStringLiteral("2"));
        d.db->exec(QStringLiteral("delete from foodcheck where tc = 2"));
        d.selectDay(1);
    }
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestDietWindows::recipeBrowserWithoutRecipes() {
    Diet d;
    d.addDays(1);
    TForm16 browser(d.w.get(), *d.db, *testsupport::child<store::RowSet>(d.w, "ADOTable_t"),
                    *testsupport::child<store::RowSet>(d.w, "ADOTable_ts"));
    browser.show();
    QCOMPARE(testsupport::child<QTableView>(browser, "DBGrid1")->model()->rowCount(), 0);
    QCOMPARE(testsupport::child<QTableView>(browser, "DBGrid2")->model()->rowCount(), 0);
    click(testsupport::child<QPushButton>(browser, "xpButton1"));
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("食谱为空！")});
    QVERIFY(browser.isVisible());
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from foodcheck")), QStringList{"0"});
}

// A day saved to the shared library beside her own recipe of the same name; both offered,
// the shared one marked, and each import takes the one chosen.
void TestDietWindows::sharedLibraryThroughTheRecipeWindows() {
    Diet d;
    Modal modal;
    d.addDays(3);
    d.selectDay(1);
    d.enter(kTofu, QStringLiteral("30"));
    d.selectDay(2);
    d.enter(kRice, QStringLiteral("90"));
    d.enter(kApple, QStringLiteral("10"));
    // Her own recipe whose name begins as the mark does reads like the shared one.
    d.db->exec(
        QStringLiteral("insert into sps (spname, swname, zl) values ('［共享］早餐', '%1', 5)").arg(kEgg));

    // Day 1 to her own recipes as before; day 2 to the library, chosen by the arrow key.
    for (const int day : {1, 2}) {
        d.selectDay(day);
        modal.act = [&](QDialog* window) {
            auto* dialog = qobject_cast<TForm4*>(window);
            QVERIFY(dialog);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            auto* own = testsupport::child<QRadioButton>(dialog, "RadioButton1");
            QVERIFY(own->isChecked());
            QCOMPARE(own->text(), QStringLiteral("个人食谱"));
            QCOMPARE(testsupport::child<QRadioButton>(dialog, "RadioButton2")->text(),
                     QStringLiteral("共享食谱库"));
            // Chinese comes through the input method, not keys.
            testsupport::child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("早餐"));
            if (day == 2) {
                own->setFocus();
                QTest::keyClick(own, Qt::Key_Right);
                QVERIFY(testsupport::child<QRadioButton>(dialog, "RadioButton2")->isChecked());
            }
            click(testsupport::child<QPushButton>(dialog, "xpButton1"));
            QVERIFY(!dialog->isVisible());
        };
        testsupport::child<QPushButton>(d.w, "xpBitBtn1")->click();
    }
    QCOMPARE(rows(*d.db, QStringLiteral("select spname, swname, zl from sps order by rowid")),
             (QStringList{"［共享］早餐/" + kEgg + "/5", "早餐/" + kTofu + "/30"}));
    QCOMPARE(rows(*d.db, QStringLiteral("select spname, swname, zl from sps_shared order by rowid")),
             (QStringList{"早餐/" + kRice + "/90", "早餐/" + kApple + "/10"}));

    // 导入食谱: every recipe once, the library's marked; the second of the two alike is the
    // shared one.
    d.selectDay(3);
    const QStringList listed{QStringLiteral("［共享］早餐"), QStringLiteral("早餐"),
                             QStringLiteral("［共享］早餐")};
    for (const int item : {2, 0}) {
        QStringList offered;
        modal.act = [&](QDialog* window) {
            auto* combo = testsupport::child<QComboBox>(window, "ComboBox1");
            for (int i = 0; i < combo->count(); ++i)
                offered << combo->itemText(i);
            combo->setCurrentIndex(item);
            click(testsupport::child<QPushButton>(window, "xpButton1"));
            QVERIFY(!window->isVisible());
        };
        testsupport::child<QPushButton>(d.w, "xpBitBtn2")->click();
        QCOMPARE(offered, listed);
    }
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck where tc = 3 order by rowid")),
             (QStringList{kRice + "/90", kApple + "/10", kEgg + "/5"}));

    // 历史食谱: the same list; the library's recipe shows its own items and is copied.
    d.db->exec(QStringLiteral("delete from foodcheck where tc = 3"));
    d.selectDay(3);
    QStringList names, items;
    modal.act = [&](QDialog* window) {
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        names = shown(testsupport::child<QTableView>(window, "DBGrid1"));
        clickRow(testsupport::child<QTableView>(window, "DBGrid1"), 2);
        items = shown(testsupport::child<QTableView>(window, "DBGrid2"));
        click(testsupport::child<QPushButton>(window, "xpButton1"));
    };
    MessageBox::setNextAnswer(MessageBox::Answer::Yes); // the copy into the day is asked first
    click(testsupport::child<gui::ImageButton>(d.w, "Button1"));
    QCOMPARE(names, listed);
    QCOMPARE(items.size(), 2);
    QVERIFY2(items[0].endsWith("/" + kRice + "/90") && items[1].endsWith("/" + kApple + "/10"),
             qPrintable(items.join(QLatin1Char(' '))));
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck where tc = 3 order by rowid")),
             (QStringList{kRice + "/90", kApple + "/10"}));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().front().kind, MessageBox::Kind::Question);
    QVERIFY2(MessageBox::shown().front().text.contains(QStringLiteral("的 2 种食物添加到第 3 天")),
             qPrintable(MessageBox::shown().front().text));
}

void TestDietWindows::completionFindsFoods_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("short code") << "dm" << QStringList{kRice};
    QTest::newRow("short code, upper case") << "ZR" << QStringList{kPork};
    QTest::newRow("part of a name") << "白菜" << QStringList{kCabbage};
    QTest::newRow("shared initial, a whole everyday name first")
        << "d" << QStringList{kEgg, kRice, kTofu, kCabbage};
    QTest::newRow("nothing") << "xyz" << QStringList{};
}

void TestDietWindows::completionFindsFoods() {
    QFETCH(QString, typed);
    QFETCH(QStringList, offered);
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    QLineEdit* edit = testsupport::child<QComboBox>(d.w, "ComboBox2")->lineEdit();
    edit->setFocus();
    type(edit, typed);
    QAbstractItemModel* matches = d.w->foodNameCompleter()->matches();
    QStringList names;
    for (int r = 0; r < matches->rowCount(); ++r)
        names << matches->index(r, 0).data(Qt::EditRole).toString();
    QCOMPARE(names, offered);
    QCOMPARE(d.w->foodNameCompleter()->popup()->isVisible(), !offered.isEmpty());
    QCOMPARE(edit->text(), typed); // typing alone changes nothing of what was typed
}

void TestDietWindows::completionPickFillsTheExactName() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    d.addDays(1);
    QLineEdit* edit = testsupport::child<QComboBox>(d.w, "ComboBox2")->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("zr"));
    QAbstractItemView* popup = d.w->foodNameCompleter()->popup();
    QVERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(testsupport::child<QComboBox>(d.w, "ComboBox2")->currentText(), kPork);
    // The kind list is as it was, and the name is good for an entry.
    QCOMPARE(testsupport::child<QComboBox>(d.w, "ComboBox2")->itemText(0), kRice);
    testsupport::child<QLineEdit>(d.w, "LabeledEdit1")->setText(QStringLiteral("80"));
    click(testsupport::child<gui::ImageButton>(d.w, "Image8"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck")), QStringList{kPork + "/80"});
}

// A day with 稻米 100 and 豆腐 50, and the grid's editor open on 豆腐's cell of `column`
// holding `typed`, not yet committed: the state a user leaves when she types into a cell
// and reaches for a button without pressing Enter.
QLineEdit* openEditorWith(Diet& d, int column, const QString& typed) {
    d.w->show();
    if (!QTest::qWaitForWindowActive(d.w.get()))
        return nullptr;
    d.addDays(1);
    d.enter(kRice, QStringLiteral("100"));
    d.enter(kTofu, QStringLiteral("50"));
    MessageBox::clearRecord();
    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    const QModelIndex cell = grid->model()->index(1, column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor)
        editor->setText(typed);
    return editor;
}

void TestDietWindows::openEditorCommitsBeforeAButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored");   // the entries afterwards
    QTest::addColumn<QStringList>("opened");   // windows opened by the button
    QTest::addColumn<QStringList>("messages"); // boxes shown
    const QStringList edited{kRice + "/100", kTofu + "/75"};
    const QStringList renamed{kRice + "/100", kApple + "/50"};
    QTest::newRow("增加一天") << "Image12" << 1 << "75" << edited << QStringList{} << QStringList{};
    QTest::newRow("删除一天, answered No")
        << "Image13" << 1 << "75" << edited << QStringList{} << QStringList{"确定要删除 第1天 食谱吗?"};
    QTest::newRow("食物成分 reads the new name")
        << "Image3" << 0 << kApple << renamed << QStringList{"TForm11"} << QStringList{};
    QTest::newRow("添加") << "Image8" << 1 << "75" << (edited + QStringList{kEgg + "/20"}) << QStringList{}
                          << QStringList{};
    QTest::newRow("删除 removes the entry being edited")
        << "Image9" << 1 << "75" << QStringList{kRice + "/100"} << QStringList{} << QStringList{};
    QTest::newRow("存为食谱") << "xpBitBtn1" << 1 << "75" << edited << QStringList{"TForm4"} << QStringList{};
    QTest::newRow("营养分析") << "Image6" << 1 << "75" << edited << QStringList{"TForm13"} << QStringList{};
    QTest::newRow("汇总 (食谱打印)") << "Image7" << 0 << kApple << renamed << QStringList{"TForm14"}
                                     << QStringList{};
    QTest::newRow("退出") << "Image5" << 1 << "75" << edited << QStringList{} << QStringList{};
}

void TestDietWindows::openEditorCommitsBeforeAButton() {
    QFETCH(QString, button);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, messages);
    Diet d;
    QLineEdit* editor = openEditorWith(d, column, typed);
    QVERIFY(editor);
    testsupport::child<QComboBox>(d.w, "ComboBox2")->setEditText(kEgg); // for 添加
    testsupport::child<QLineEdit>(d.w, "LabeledEdit1")->setText(QStringLiteral("20"));
    Modal modal;
    QString cardFor;
    QStringList storedWhenOpened;
    modal.act = [&](QDialog*) {
        cardFor = lsswname;
        storedWhenOpened = rows(*d.db, QStringLiteral("select swname, zl from foodcheck order by rowid"));
    };
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    auto* target = d.w->findChild<QWidget*>(button);
    QVERIFY(target);
    click(target);
    QCOMPARE(MessageBox::shownTexts(), messages);
    QCOMPARE(modal.opened, opened);
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck order by rowid")), stored);
    if (!opened.isEmpty())
        QCOMPARE(storedWhenOpened, stored); // the window opened on the committed record
    if (button == QLatin1String("Image3"))
        QCOMPARE(cardFor, kApple);
    if (button == QLatin1String("Image12"))
        QCOMPARE(strings(*d.db, QStringLiteral("select tsid from ts order by tsid")),
                 (QStringList{"1", "2"}));
    if (button == QLatin1String("Image5"))
        QVERIFY(!d.w->isVisible());
    if (auto* image = qobject_cast<ImageButton*>(target))
        QVERIFY(!image->isPressed());
}

void TestDietWindows::refusedEditDropsTheClick_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("a bad weight, then 增加一天") << "Image12" << 1 << "7x"
                                                 << "请输入数值！";
    QTest::newRow("an unknown name, then 食物成分") << "Image3" << 0 << "xyz"
                                                    << "无此食物！";
    QTest::newRow("a bad weight, then 添加") << "Image8" << 1 << ""
                                             << "请输入数值！";
    QTest::newRow("an unknown name, then 退出") << "Image5" << 0 << "xyz"
                                                << "无此食物！";
    QTest::newRow("a bad weight, then 存为食谱") << "xpBitBtn1" << 1 << "abc"
                                                 << "请输入数值！";
}

// After a refused commit the user reads the message and sees the stored value back in
// the cell: the click that closed the editor does nothing more, and the next one acts.
void TestDietWindows::refusedEditDropsTheClick() {
    QFETCH(QString, button);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Diet d;
    QVERIFY(openEditorWith(d, column, typed));
    testsupport::child<QComboBox>(d.w, "ComboBox2")->setEditText(kEgg);
    testsupport::child<QLineEdit>(d.w, "LabeledEdit1")->setText(QStringLiteral("20"));
    Modal modal;
    auto* target = d.w->findChild<QWidget*>(button);
    QVERIFY(target);
    auto* image = qobject_cast<ImageButton*>(target);
    const QStringList before{kRice + "/100", kTofu + "/50"};

    click(target);
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck order by rowid")), before);
    QCOMPARE(shown(testsupport::child<QTableView>(d.w, "DBGrid1")), before);
    if (image)
        QVERIFY(!image->isPressed());
    else
        QVERIFY(!qobject_cast<QPushButton*>(target)->isDown());
    QVERIFY(testsupport::child<QTableView>(d.w, "DBGrid1")->hasFocus());
    QVERIFY(d.w->isVisible());
    QCOMPARE(modal.opened, QStringList{});
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from ts")), QStringList{"1"});

    // Clicked again, it acts.
    MessageBox::clearRecord();
    click(target);
    QCOMPARE(MessageBox::shownTexts(), QStringList{});
    if (button == QLatin1String("Image12"))
        QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from ts")), QStringList{"2"});
    if (button == QLatin1String("Image3"))
        QCOMPARE(modal.opened, QStringList{"TForm11"});
    if (button == QLatin1String("xpBitBtn1"))
        QCOMPARE(modal.opened, QStringList{"TForm4"});
    if (button == QLatin1String("Image8"))
        QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from foodcheck")), QStringList{"3"});
    if (button == QLatin1String("Image5"))
        QVERIFY(!d.w->isVisible());
}

void TestDietWindows::opensWithFocusInTheFoodName() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    QVERIFY(testsupport::child<QComboBox>(d.w, "ComboBox2")->hasFocus());
}

void TestDietWindows::tabOrder() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    testsupport::child<QComboBox>(d.w, "ComboBox1")->setFocus();
    const QStringList order{"ComboBox1",    "ComboBox2", "ComboBoxMeal", "ComboBoxWeightBasis",
                            "LabeledEdit1", "Image8",    "Image9",       "DBGrid1",
                            "xpBitBtn1",    "xpBitBtn2", "DBGrid2",      "Image12",
                            "Image13",      "Image6",    "Image7",       "Button1",
                            "Image3",       "Image4",    "Image5",       "Image2"};
    auto named = [&](QWidget* w) {
        while (w && !order.contains(w->objectName()))
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    QStringList reached{named(QApplication::focusWidget())};
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << named(QApplication::focusWidget());
    }
    QCOMPARE(reached, order + QStringList{"ComboBox1"}); // and round again
}

// Each recipe dialog opens with the focus on its first control and Tab walks its controls
// in reading order, round to the first again.
void TestDietWindows::recipeDialogsTabOrder() {
    Diet d;
    d.addDays(1);
    d.enter(kRice, QStringLiteral("10"));
    {
        store::Query q(*d.db);
        q.setSql(QStringLiteral("insert into sps (spname, swname, zl) values ('早餐', :n, 10)"));
        q.bind(QStringLiteral("n"), kRice);
        q.execute();
    }
    const QList<std::pair<QDialog*, QStringList>> dialogs{
        {new TForm4(d.w.get(), *d.db, *testsupport::child<store::RowSet>(d.w, "ADOTable_ts")),
         {"Edit1", "RadioButton1", "xpButton1"}}, // Tab stops at the chosen place only
        {new TForm10(d.w.get(), *d.db, *testsupport::child<store::RowSet>(d.w, "ADOTable_t"),
                     *testsupport::child<store::RowSet>(d.w, "ADOTable_ts")),
         {"ComboBox1", "xpButton1"}},
        {new TForm16(d.w.get(), *d.db, *testsupport::child<store::RowSet>(d.w, "ADOTable_t"),
                     *testsupport::child<store::RowSet>(d.w, "ADOTable_ts")),
         {"DBGrid1", "DBGrid2", "xpButton1"}},
    };
    for (const auto& [dialog, order] : dialogs) {
        const std::unique_ptr<QDialog> owned(dialog);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto named = [&](QWidget* w) {
            while (w && !order.contains(w->objectName()))
                w = w->parentWidget();
            return w ? w->objectName() : QString();
        };
        QStringList reached{named(QApplication::focusWidget())};
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << named(QApplication::focusWidget());
        }
        QCOMPARE(reached, order + QStringList{order.first()});
        dialog->close();
    }
}

void TestDietWindows::imageButtonsByKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void TestDietWindows::imageButtonsByKeyboard() {
    QFETCH(int, key);
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    testsupport::child<gui::ImageButton>(d.w, "Image12")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(testsupport::child<gui::ImageButton>(d.w, "Image12"), Qt::Key(key));
    QCOMPARE(strings(*d.db, QStringLiteral("select tsid from ts")), QStringList{"1"});
    // A key that is no press does nothing; the window stays.
    QTest::keyClick(testsupport::child<gui::ImageButton>(d.w, "Image12"), Qt::Key_A);
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from ts")), QStringList{"1"});
    testsupport::child<gui::ImageButton>(d.w, "Image5")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(testsupport::child<gui::ImageButton>(d.w, "Image5"), Qt::Key(key));
    QVERIFY(!d.w->isVisible());
}

void TestDietWindows::imageButtonShowsItsFocus() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    testsupport::child<QLineEdit>(d.w, "LabeledEdit1")->setFocus();
    const QImage plain = testsupport::child<gui::ImageButton>(d.w, "Image8")->grab().toImage();
    QTest::keyClick(testsupport::child<QLineEdit>(d.w, "LabeledEdit1"), Qt::Key_Tab);
    QVERIFY(testsupport::child<gui::ImageButton>(d.w, "Image8")->hasFocus());
    const QImage focused = testsupport::child<gui::ImageButton>(d.w, "Image8")->grab().toImage();
    QVERIFY(plain != focused);
    // The ring is in the theme's focus colour.
    bool ring = false;
    for (int x = 0; x < focused.width() && !ring; ++x)
        ring = focused.pixelColor(x, focused.height() / 2) == gui::theme::kFocusRing;
    QVERIFY(ring);
}

void TestDietWindows::enterInTheWeightAdds() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    d.addDays(1);
    QLineEdit* food = testsupport::child<QComboBox>(d.w, "ComboBox2")->lineEdit();
    QLineEdit* weight = testsupport::child<QLineEdit>(d.w, "LabeledEdit1");
    testsupport::child<QComboBox>(d.w, "ComboBox2")->setEditText(kEgg);
    weight->setFocus();
    type(weight, QStringLiteral("55"));
    QTest::keyClick(weight, Qt::Key_Return);
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck")), QStringList{kEgg + "/55"});
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(food->text(), QString());
    QCOMPARE(weight->text(), QString());
    QVERIFY(testsupport::child<QComboBox>(d.w, "ComboBox2")->hasFocus());
    QVERIFY(d.w->isVisible());

    // The next food with letters typed for its weight: the box refuses them, so Return
    // finds no weight and adds nothing (the last weight is not used again).
    testsupport::child<QComboBox>(d.w, "ComboBox2")->setEditText(kApple);
    weight->setFocus();
    type(weight, QStringLiteral("abc"));
    QCOMPARE(weight->text(), QString());
    QTest::keyClick(weight, Qt::Key_Return);
    QCOMPARE(MessageBox::shownTexts(), QStringList{"请输入数值！"});
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck")), QStringList{kEgg + "/55"});
    QVERIFY(weight->hasFocus());

    // 0 is refused the same way, and nothing is stored.
    MessageBox::clearRecord();
    type(weight, QStringLiteral("0"));
    QTest::keyClick(weight, Qt::Key_Return);
    QCOMPARE(MessageBox::shownTexts(), QStringList{"请输入大于 0 的重量！"});
    QCOMPARE(weight->text(), QString());
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, zl from foodcheck")), QStringList{kEgg + "/55"});

    // The same checks as 添加: an unknown food is refused and the focus goes to its name.
    MessageBox::clearRecord();
    testsupport::child<QComboBox>(d.w, "ComboBox2")->setEditText(QStringLiteral("xyz"));
    weight->setFocus();
    type(weight, QStringLiteral("30"));
    QTest::keyClick(weight, Qt::Key_Enter);
    QCOMPARE(MessageBox::shownTexts(), QStringList{"无此食物！"});
    QCOMPARE(food->text(), QStringLiteral("xyz"));
    QVERIFY(testsupport::child<QComboBox>(d.w, "ComboBox2")->hasFocus());
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from foodcheck")), QStringList{"1"});
    QVERIFY(d.w->isVisible());
}

void TestDietWindows::escapeClosesOnlyTheCompletion() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    QLineEdit* edit = testsupport::child<QComboBox>(d.w, "ComboBox2")->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("jd"));
    QAbstractItemView* popup = d.w->foodNameCompleter()->popup();
    QVERIFY(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(d.w->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("jd"));
}

void TestDietWindows::totalsFollowTheEntries() {
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    QLabel* totals = testsupport::child<QLabel>(d.w, "TotalsLabel");
    auto line = [](double e, double p, double f, double c) {
        return QStringLiteral("当日合计　能量 %1 千卡　蛋白质 %2 克　脂肪 %3 克　碳水化合物 %4 克")
            .arg(e, 0, 'f', 1)
            .arg(p, 0, 'f', 1)
            .arg(f, 0, 'f', 1)
            .arg(c, 0, 'f', 1);
    };
    QCOMPARE(totals->text(), line(0, 0, 0, 0));
    d.addDays(2);
    d.enter(kRice, QStringLiteral("200")); // 692 kcal, 15.8, 1.8, 154.4
    QCOMPARE(totals->text(), line(692, 15.8, 1.8, 154.4));
    d.enter(kEgg, QStringLiteral("60")); // + 83.4, 7.86, 5.16, 1.44
    QCOMPARE(totals->text(), line(775.4, 23.66, 6.96, 155.84));

    // An edit in the grid.
    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    const QModelIndex egg = grid->model()->index(1, 1);
    grid->setCurrentIndex(egg);
    grid->edit(egg);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText(QStringLiteral("100"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(totals->text(), line(831, 28.9, 10.4, 156.8));

    // A deletion, another day, and back.
    click(testsupport::child<gui::ImageButton>(d.w, "Image9"));
    QCOMPARE(totals->text(), line(692, 15.8, 1.8, 154.4));
    d.selectDay(1);
    QCOMPARE(totals->text(), line(0, 0, 0, 0));
    d.selectDay(2);
    QCOMPARE(totals->text(), line(692, 15.8, 1.8, 154.4));
}

void TestDietWindows::entryColumnsShowWholeTexts() {
    // An old entry with a long name and a weight of many digits.
    const QString longName =
        QStringLiteral("纯牛奶（全脂，龙丹松花江牧场纯牛奶，高温灭菌，一升装，家庭分享装）");
    Diet d;
    {
        store::Query q(*d.db);
        q.setSql(QStringLiteral("insert into ts (tsid) values (1)"));
        q.execute();
        q.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl) values (1, :n, 123456.789)"));
        q.bind(QStringLiteral("n"), longName);
        q.execute();
        q.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl) values (1, :n, 5)"));
        q.bind(QStringLiteral("n"), kEgg);
        q.execute();
    }
    d.open();
    d.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    const QFontMetrics metrics(grid->font());
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            const QString text = grid->model()->index(r, c).data().toString();
            QVERIFY2(grid->columnWidth(c) > metrics.horizontalAdvance(text), qPrintable(text));
        }
    }
    // Short names leave the name column the spare width: no gap at the right.
    testsupport::child<QTableView>(d.w, "DBGrid2")->setFocus();
    clickRow(grid, 1);
    click(testsupport::child<gui::ImageButton>(d.w, "Image9"));
    click(testsupport::child<gui::ImageButton>(d.w, "Image9"));
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2), grid->viewport()->width());
}

// The meal offered: 早餐 on a new day, the last choice within a day (also after going to
// another day and back, and after the window is opened again), and the grid ordered by meal.
void TestDietWindows::mealsKeptPerDayAndOrdered() {
    Diet d;
    auto* meal = testsupport::child<QComboBox>(d.w, "ComboBoxMeal");
    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("餐次"));
    d.addDays(1);
    QCOMPARE(meal->currentText(), QStringLiteral("早餐"));
    chooseMeal(meal, QStringLiteral("晚餐"));
    d.enter(kRice, QStringLiteral("100"));
    QCOMPARE(meal->currentText(), QStringLiteral("晚餐")); // kept for the next entry
    chooseMeal(meal, QStringLiteral("早餐"));
    d.enter(kEgg, QStringLiteral("50"));
    chooseMeal(meal, QStringLiteral("午加餐"));
    d.enter(kApple, QStringLiteral("150"));
    // Shown in the order of the day, whatever the order of typing.
    QCOMPARE(shown(grid), (QStringList{kEgg + "/50", kApple + "/150", kRice + "/100"}));
    QCOMPARE(mealsShown(grid), (QStringList{"早餐", "午加餐", "晚餐"}));

    d.addDays(1);
    QCOMPARE(meal->currentText(), QStringLiteral("早餐")); // a new day starts at breakfast
    chooseMeal(meal, QStringLiteral("午餐"));
    d.selectDay(1);
    QCOMPARE(meal->currentText(), QStringLiteral("午加餐"));
    d.selectDay(2);
    QCOMPARE(meal->currentText(), QStringLiteral("午餐"));

    // Opened again: the day's last entry tells the meal.
    d.open();
    d.selectDay(1);
    QCOMPARE(testsupport::child<QComboBox>(d.w, "ComboBoxMeal")->currentText(), QStringLiteral("午加餐"));
    store::Query q(*d.db);
    q.setSql(QStringLiteral("select swname, cc from foodcheck where tc = 1 order by rowid"));
    q.open();
    QStringList stored;
    for (q.first(); !q.eof(); q.next())
        stored << q.field(QStringLiteral("swname")).asString() + "/" +
                      q.field(QStringLiteral("cc")).asString();
    QCOMPARE(stored, (QStringList{kRice + "/5", kEgg + "/1", kApple + "/4"}));
}

// Deleting the last day frees its number for the next new day; that day is new and starts at
// breakfast, whatever meal the deleted day had been left at.
void TestDietWindows::newDayInADeletedDaysNumber_data() {
    QTest::addColumn<bool>("withEntry"); // the deleted day had an entry of that meal
    QTest::addColumn<int>("daysBefore");
    QTest::newRow("meal chosen, nothing typed") << false << 2;
    QTest::newRow("an entry of 晚餐") << true << 2;
    QTest::newRow("the only day") << true << 1;
}

void TestDietWindows::newDayInADeletedDaysNumber() {
    QFETCH(bool, withEntry);
    QFETCH(int, daysBefore);
    Diet d;
    auto* meal = testsupport::child<QComboBox>(d.w, "ComboBoxMeal");
    d.addDays(daysBefore);
    chooseMeal(meal, QStringLiteral("晚餐"));
    if (withEntry)
        d.enter(kRice, QStringLiteral("100"));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    click(testsupport::child<gui::ImageButton>(d.w, "Image13"));
    QCOMPARE(strings(*d.db, QStringLiteral("select count(*) from ts")),
             QStringList{QString::number(daysBefore - 1)});
    d.addDays(1);
    QCOMPARE(d.currentDay(), daysBefore); // the number again
    QCOMPARE(meal->currentText(), QStringLiteral("早餐"));
    d.enter(kEgg, QStringLiteral("50"));
    QCOMPARE(rows(*d.db, QStringLiteral("select tc, swname, cc from foodcheck order by rowid")),
             QStringList{QString::number(daysBefore) + "/" + kEgg + "/1"});
}

// The meal of an entry is corrected in the grid: the list opens on the cell, the arrows
// and Enter pick, and the day stays in meal order.
void TestDietWindows::mealChangedInTheGrid_data() {
    QTest::addColumn<int>("row");   // in the grid: rice 早餐, egg 午餐, apple 晚餐
    QTest::addColumn<int>("steps"); // Down presses in the list (Up when below 0)
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored"); // name/meal in the order of entry
    QTest::newRow("egg to 午加餐") << 1 << 1
                                   << QStringList{kRice + "/早餐", kEgg + "/午加餐", kApple + "/晚餐"}
                                   << QStringList{kRice + "/1", kEgg + "/4", kApple + "/5"};
    QTest::newRow("rice to 晚加餐, last")
        << 0 << 5 << QStringList{kEgg + "/午餐", kApple + "/晚餐", kRice + "/晚加餐"}
        << QStringList{kRice + "/6", kEgg + "/3", kApple + "/5"};
    QTest::newRow("apple to 早加餐, second")
        << 2 << -3 << QStringList{kRice + "/早餐", kApple + "/早加餐", kEgg + "/午餐"}
        << QStringList{kRice + "/1", kEgg + "/3", kApple + "/2"};
    QTest::newRow("the same meal again: nothing written")
        << 1 << 0 << QStringList{kRice + "/早餐", kEgg + "/午餐", kApple + "/晚餐"}
        << QStringList{kRice + "/1", kEgg + "/3", kApple + "/5"};
}

void TestDietWindows::mealChangedInTheGrid() {
    QFETCH(int, row);
    QFETCH(int, steps);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, stored);
    Diet d;
    d.w->show();
    QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
    d.addDays(1);
    const QList<QPair<QString, QString>> day{{kRice, "早餐"}, {kEgg, "午餐"}, {kApple, "晚餐"}};
    d.enterAtMeals(day);
    MessageBox::clearRecord();

    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    const QModelIndex cell = grid->model()->index(row, 2);
    grid->setCurrentIndex(cell);
    QTest::keyClick(grid, Qt::Key_F2);
    QComboBox* editor = nullptr;
    QTRY_VERIFY((editor = grid->viewport()->findChild<QComboBox*>(QStringLiteral("MealEditor"))) &&
                editor->view()->isVisible());
    QCOMPARE(editor->currentText(), day[row].second);
    for (int i = 0; i < qAbs(steps); ++i)
        QTest::keyClick(editor->view(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(editor->view(), Qt::Key_Return);
    const QPointer<QComboBox> closing(editor);
    QTRY_VERIFY(closing.isNull() || !closing->isVisible());

    QVERIFY2(MessageBox::shownTexts().isEmpty(), qPrintable(MessageBox::shownTexts().join(' ')));
    QStringList seen;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        seen << grid->model()->index(r, 0).data().toString() + "/" +
                    grid->model()->index(r, 2).data().toString();
    QCOMPARE(seen, shown);
    QCOMPARE(rows(*d.db, QStringLiteral("select swname, cc from foodcheck order by rowid")), stored);
    QCOMPARE(testsupport::child<store::RowSet>(d.w, "ADOTable_ts")->state(), store::RowSet::State::Browse);
}

// Entries written before meals were kept show 未注明, before the meals of the day.
void TestDietWindows::oldEntriesShowNoMeal() {
    Diet d;
    d.addDays(1);
    d.db->exec(QStringLiteral("insert into foodcheck (tc, swname, zl) values (1, '%1', 80);").arg(kTofu));
    d.open();
    chooseMeal(testsupport::child<QComboBox>(d.w, "ComboBoxMeal"), QStringLiteral("早加餐"));
    d.enter(kApple, QStringLiteral("100"));
    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    QCOMPARE(shown(grid), (QStringList{kTofu + "/80", kApple + "/100"}));
    QCOMPARE(mealsShown(grid), (QStringList{"未注明", "早加餐"}));
}

// A day saved as a recipe and taken back into another day keeps each entry's meal.
void TestDietWindows::recipeKeepsMeals() {
    Diet d;
    d.addDays(1);
    auto* meal = testsupport::child<QComboBox>(d.w, "ComboBoxMeal");
    chooseMeal(meal, QStringLiteral("晚加餐"));
    d.enter(kApple, QStringLiteral("120"));
    chooseMeal(meal, QStringLiteral("午餐"));
    d.enter(kRice, QStringLiteral("90"));
    store::RowSet entries(*d.db, QStringLiteral("foodcheck"));
    entries.setFilter(QStringLiteral("tc = 1"));
    entries.setOrderBy(QStringLiteral("rowid"));
    entries.open();
    QCOMPARE(diet::saveDayAsRecipe(*d.db, entries, QStringLiteral("两餐")), 2);
    d.addDays(1);
    QCOMPARE(diet::copyRecipeIntoDay(*d.db, entries, 2, QStringLiteral("两餐")), 2);
    d.open();
    d.selectDay(2);
    QTableView* grid = testsupport::child<QTableView>(d.w, "DBGrid1");
    QCOMPARE(shown(grid), (QStringList{kRice + "/90", kApple + "/120"}));
    QCOMPARE(mealsShown(grid), (QStringList{"午餐", "晚加餐"}));

    // 历史食谱 shows each food's meal before the copy, in the order of writing.
    TForm16 browser(d.w.get(), *d.db, *testsupport::child<store::RowSet>(d.w, "ADOTable_t"),
                    *testsupport::child<store::RowSet>(d.w, "ADOTable_ts"));
    QTableView* items = testsupport::child<QTableView>(&browser, "DBGrid2");
    QCOMPARE(items->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("餐次"));
    QStringList meals;
    for (int r = 0; r < items->model()->rowCount(); ++r)
        meals << items->model()->index(r, 1).data().toString() + "/" +
                     items->model()->index(r, 3).data().toString();
    QCOMPARE(meals, (QStringList{kApple + "/晚加餐", kRice + "/午餐"}));
}

// Typed as purchased (市品), the weight is converted by the food's edible portion, shown
// while typing, and the edible weight is stored. The fixture's apple is 85 % edible, its
// egg 87 %, its rice 100 %.
void TestDietWindows::purchasedWeightStoredAsEdible_data() {
    QTest::addColumn<QString>("food");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("stored");
    QTest::newRow("apple") << kApple << "200"
                           << "市品 200 g → 可食部 170 g" << 170.0;
    QTest::newRow("egg, to 0.1 g") << kEgg << "55"
                                   << "市品 55 g → 可食部 47.9 g" << 47.9;
    QTest::newRow("all edible") << kRice << "75.5"
                                << "市品 75.5 g → 可食部 75.5 g" << 75.5;
}

void TestDietWindows::purchasedWeightStoredAsEdible() {
    QFETCH(QString, food);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(double, stored);
    Diet d;
    d.addDays(1);
    auto* basis = testsupport::child<QComboBox>(d.w, "ComboBoxWeightBasis");
    QCOMPARE(basis->currentText(), QStringLiteral("可食部生重"));
    auto* conversion = testsupport::child<QLabel>(d.w, "ConversionLabel");
    basis->setCurrentIndex(basis->findText(QStringLiteral("市品重量")));
    testsupport::child<QComboBox>(d.w, "ComboBox2")->setEditText(food);
    testsupport::child<QLineEdit>(d.w, "LabeledEdit1")->setText(typed);
    QCOMPARE(conversion->text(), line);
    click(testsupport::child<gui::ImageButton>(d.w, "Image8"));
    QCOMPARE(MessageBox::shown().size(), 0);
    store::Query q(*d.db);
    q.setSql(QStringLiteral("select zl from foodcheck"));
    q.open();
    QCOMPARE(q.scalar().asDouble(), stored);

    // Back on the edible basis the typed figure is stored as it is.
    basis->setCurrentIndex(basis->findText(QStringLiteral("可食部生重")));
    QVERIFY(conversion->text().isEmpty());
    d.enter(food, typed);
    q.close();
    q.setSql(QStringLiteral("select zl from foodcheck order by rowid desc limit 1"));
    q.open();
    QCOMPARE(q.scalar().asDouble(), typed.toDouble());
}

// A food without an edible portion cannot be typed as purchased: nothing is stored.
void TestDietWindows::purchasedWeightNeedsAnEdiblePortion() {
    Diet d;
    d.addDays(1);
    d.db->exec(QStringLiteral("update Foodnurti set foodish = null where foodname = '%1';").arg(kTofu));
    auto* basis = testsupport::child<QComboBox>(d.w, "ComboBoxWeightBasis");
    basis->setCurrentIndex(basis->findText(QStringLiteral("市品重量")));
    d.enter(kTofu, QStringLiteral("100"));
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("可食部生重")));
    QCOMPARE(diet::entryCount(*d.db), 0);
    QVERIFY(testsupport::child<QLabel>(d.w, "ConversionLabel")->text().isEmpty());
}

QTEST_MAIN(TestDietWindows)
#include "test_diet_windows.moc"
