// The visit windows driven as a user does: a visit typed and saved (its weight in the log),
// a refused field telling its name with nothing stored, a visit closed with its survey,
// the survey opened read-only and copied back, the trend, and the prescription printed.
#include "fixture_store.h"
#include "named_child.h"

#include "common/clock.h"
#include "gui/message_box.h"
#include "gui/profile/profile_window.h"
#include "gui/visits/prescription_window.h"
#include "gui/visits/visit_survey_window.h"
#include "gui/visits/visit_trend_window.h"
#include "gui/visits/visit_window.h"
#include "gui/widgets/image_button.h"
#include "gui/window_opener.h"
#include "profile/weight_log.h"
#include "reports/report_runner.h"
#include "store/database.h"
#include "store/query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using testsupport::child;
using testsupport::FixtureStore;

namespace {

// Fixed as today for each test. The SQL below spells out dates derived from it, '2027-03-10' and
// '2027-04-07' (28 days later), and the expected 孕 22+6 周 rests on it too, so they must all change
// together.
const QDate kToday(2027, 3, 10);
const QDate kLastPeriod(2026, 10, 1);

// Callers pass several statements in one string, such as two deletes and then the inserts, and
// rely on all of them being run in order.
void run(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.execute();
}

// Reads the single value of the first row as an integer, so it serves for a plain column too: one
// test passes "select gb ..." to read a visit's state rather than a count.
qint64 count(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return q.scalar().asInt();
}

} // namespace

// QTest calls init and cleanup around each test function and around each of its data rows, so each
// case starts with its own store, profile and window. The tests work the window through its named
// child widgets, then read the tables directly to see what was stored. Message boxes, modal
// dialogs and reports go through process-wide recorders and hooks, which is why cleanup has to put
// them back.
class TestVisitWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savesAVisitWithItsWeight();
    void refusedFieldIsNamedAndNothingStored_data();
    void refusedFieldIsNamedAndNothingStored();
    void closeThenSurveyReadOnlyAndCopyBack();
    void firstVisitOfAMotherTakesHerDelivery();
    void editNotSavedIsAskedAbout_data();
    void editNotSavedIsAskedAbout();
    void trendShowsEveryVisit();
    void trendFiguresMatchThePaper_data();
    void trendFiguresMatchThePaper();
    void prescriptionPrintsHerPage_data();
    void prescriptionPrintsHerPage();

private:
    void typeVisit(const QString& weight);
    // Declared in order of dependence: the window works on *db_, and db_ is opened from fixture_.
    // Members are destroyed in reverse order, so the window goes first even when cleanup has not
    // run.
    std::unique_ptr<FixtureStore> fixture_;
    std::unique_ptr<store::Database> db_;
    std::unique_ptr<VisitWindow> window_;
    QString previousDir_;
};

// The clock, the message recorder, the current directory and the profile are all set before the
// window is built, so whatever it reads on construction is already the test's own.
void TestVisitWindows::init() {
    common::setTodayOverride(kToday);
    // With recording on, a box does not wait for a click: its text goes into the record and its
    // answer comes from setNextAnswer.
    gui::MessageBox::setRecording(true);
    gui::MessageBox::clearRecord();
    fixture_ = std::make_unique<FixtureStore>();
    db_ = fixture_->open();
    // The current directory belongs to the whole process, so it is kept here for cleanup to
    // restore.
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(fixture_->dir());
    // The report projects are copied into the folder that has just become the current one:
    // yfcf.rav is the prescription and sfqs.rav the trend. QFile::copy returns false when the
    // source is missing or the target exists, and the check then stops the case here.
    const QDir projects(testsupport::sourcePath(QStringLiteral("data/reports")));
    for (const QString& f : {QStringLiteral("yfcf.rav"), QStringLiteral("sfqs.rav")})
        QVERIFY(QFile::copy(projects.filePath(f), QDir(fixture_->dir()).filePath(f)));
    // The expected texts come from these values: the last period gives the week of pregnancy, and
    // the 55 kg is what the gain is counted from.
    run(*db_,
        QStringLiteral("update personinf set name='王芳', csjd='孕妇', yq_jd='中期', mcyjrq='2026-10-01', "
                       "yltz=55, high=160"));
    window_ = std::make_unique<VisitWindow>(nullptr, *db_);
}

// The order matters: the window goes before the database it refers to, and the database before the
// fixture it was opened from.
void TestVisitWindows::cleanup() {
    window_.reset();
    // The hooks capture locals of the test function by reference. Those are gone by now, so a hook
    // left in place would write to dead variables at the next dialog.
    gui::setModalHook({});
    reports::ReportRunner::setRecording(false);
    reports::ReportRunner::clearRecord();
    // Left before the fixture is destroyed: Windows does not remove a folder that is still a
    // process's current directory.
    QDir::setCurrent(previousDir_);
    db_.reset();
    fixture_.reset();
    gui::MessageBox::setRecording(false);
    common::setTodayOverride({});
}

// Starts a new visit dated kToday and fills in its weight, but does not save it. Callers add
// further fields or change the date, then press SaveButton themselves.
void TestVisitWindows::typeVisit(const QString& weight) {
    child<QPushButton>(window_.get(), "NewButton")->click();
    child<QDateEdit>(window_.get(), "DateEdit")->setDate(kToday);
    child<QLineEdit>(window_.get(), "WeightEdit")->setText(weight);
}

void TestVisitWindows::savesAVisitWithItsWeight() {
    typeVisit(QStringLiteral("61.5"));
    // 2026-10-01 to 2027-03-10 is 160 days: 22 weeks and 6 days.
    QCOMPARE(child<QLabel>(window_.get(), "WeekLabel")->text(), QStringLiteral("孕 22+6 周"));
    child<QLineEdit>(window_.get(), "SystolicEdit")->setText(QStringLiteral("118"));
    child<QLineEdit>(window_.get(), "DiastolicEdit")->setText(QStringLiteral("75"));
    child<QCheckBox>(window_.get(), "SymptomCheck2")->setChecked(true);
    child<QCheckBox>(window_.get(), "AnaemiaCheck")->setChecked(true);
    child<QLineEdit>(window_.get(), "DiagnosisEdit")->setText(QStringLiteral("缺铁性贫血"));
    child<QCheckBox>(window_.get(), "NextVisitCheck")->setChecked(true);
    child<QDateEdit>(window_.get(), "NextVisitEdit")->setDate(kToday.addDays(28));
    child<QPushButton>(window_.get(), "SaveButton")->click();
    // A refused save would show a message, so an empty record means the save went through. If it
    // did not, the messages are printed with the failure.
    QVERIFY2(gui::MessageBox::shownTexts().isEmpty(), qPrintable(gui::MessageBox::shownTexts().join('\n')));

    // One count checks the whole row at once: still open (gb=0), the second symptom box stored as
    // its text, both pressures, and the next visit 28 days after 2027-03-10, which is 2027-04-07.
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from sfjl where gb=0 and px=1 and zz='便秘' and "
                                        "ssy=118 and szy=75 and xcrq='2027-04-07'")),
             1);
    const QList<profile::LoggedWeight> log = profile::loggedWeights(*db_);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.first().date, kToday);
    QCOMPARE(log.first().weightKg, 61.5);
    // Column 1 holds the week and column 5 the state, 进行中 for an open visit and 已结束 for a closed
    // one.
    auto* table = child<QTableWidget>(window_.get(), "VisitTable");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("孕 22+6 周"));
    QCOMPARE(table->item(0, 5)->text(), QStringLiteral("进行中"));

    // A second new visit while this one is open is refused.
    typeVisit(QStringLiteral("62"));
    child<QPushButton>(window_.get(), "SaveButton")->click();
    // The record was checked to be empty after the first save, so the one message here is the
    // refusal of the second.
    QCOMPARE(gui::MessageBox::shownTexts().size(), 1);
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from sfjl")), 1);
}

// Each row puts one bad value into a visit that is otherwise valid; "named" is the field name the
// message has to contain.
void TestVisitWindows::refusedFieldIsNamedAndNothingStored_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("weight") << "WeightEdit"
                            << "abc"
                            << "体重";
    QTest::newRow("haemoglobin") << "HaemoglobinEdit"
                                 << "500"
                                 << "血红蛋白";
    QTest::newRow("glucose") << "GlucoseEdit"
                             << "-1"
                             << "空腹血糖";
    QTest::newRow("ogtt 2 h") << "Ogtt2Edit"
                              << "99"
                              << "OGTT 2 h";
    QTest::newRow("energy") << "EnergyTargetEdit"
                            << "100"
                            << "能量目标";
    // The systolic value is valid by itself. What is refused is the missing other half, so the
    // message must name the diastolic field, not the one typed in.
    QTest::newRow("blood pressure half") << "SystolicEdit"
                                         << "120"
                                         << "舒张压";
}

void TestVisitWindows::refusedFieldIsNamedAndNothingStored() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, named);
    typeVisit(QStringLiteral("61.5"));
    child<QLineEdit>(window_.get(), edit)->setText(text);
    child<QPushButton>(window_.get(), "SaveButton")->click();
    const QStringList shown = gui::MessageBox::shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(named), qPrintable(shown.first()));
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from sfjl")), 0);
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from tzjl")), 0);
}

void TestVisitWindows::closeThenSurveyReadOnlyAndCopyBack() {
    typeVisit(QStringLiteral("61.5"));
    child<QPushButton>(window_.get(), "SaveButton")->click();
    // Written straight to the store after the visit is saved. The old days are deleted first, so
    // the kept survey has exactly one day and one entry, and the counts below can be exact.
    run(*db_, QStringLiteral("delete from foodcheck; delete from ts; insert into ts (tsid) values (1); "
                             "insert into foodcheck (tc, swname, zl) values (1, '稻米（代表值）', 250)"));
    auto* table = child<QTableWidget>(window_.get(), "VisitTable");
    table->selectRow(0);
    // The answer has to be set before the click, because the question is asked and answered while
    // click() is still running.
    gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::Yes);
    child<QPushButton>(window_.get(), "CloseVisitButton")->click();
    // Closing moves the entry: the working table is empty and the visit's own copy has the one
    // row.
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from foodcheck")), 0);
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from sffoodcheck")), 1);
    QCOMPARE(table->item(0, 5)->text(), QStringLiteral("已结束"));

    // A closed visit is not changed by 保存.
    table->selectRow(0);
    child<QLineEdit>(window_.get(), "WeightEdit")->setText(QStringLiteral("70"));
    // The question about closing is in the record as well. Without clearing it, the count below
    // would not be that of the refusal alone.
    gui::MessageBox::clearRecord();
    child<QPushButton>(window_.get(), "SaveButton")->click();
    QCOMPARE(gui::MessageBox::shownTexts().size(), 1);
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from sfjl where tz=61.5")), 1);

    // Checked after the hook: a failed comparison cannot return from inside it.
    QStringList seen;
    // Called with each modal dialog in place of waiting for a user. Dialogs other than the survey
    // are passed over with 0, the value of QDialog::Rejected.
    gui::setModalHook([&](QDialog* dialog) {
        auto* survey = qobject_cast<VisitSurveyWindow*>(dialog);
        if (!survey)
            return 0;
        auto* entries = child<QTableWidget>(survey, "EntryTable");
        auto* nutrients = child<QTableWidget>(survey, "NutrientTable");
        // Everything is collected as text so that one list comparison covers it; the edit-trigger
        // check becomes "1" when it holds. Row 0 of the nutrients is energy: rice has 346 kcal per
        // 100 g, so 250 g over a single day gives 346 × 2.5 = 865.00.
        seen << QString::number(entries->rowCount()) << entries->item(0, 1)->text()
             << QString::number(entries->editTriggers() == QAbstractItemView::NoEditTriggers)
             << QString::number(nutrients->rowCount()) << nutrients->item(0, 1)->text();
        // Answers the question asked before the working days are overwritten; it is set first
        // because click() does not return until the copy is done.
        gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::Yes);
        child<QPushButton>(survey, "CopyBackButton")->click();
        return 0;
    });
    table->selectRow(0);
    child<QPushButton>(window_.get(), "SurveyButton")->click();
    // One entry of rice, read-only, 14 nutrients; 250 g of rice is 865 kcal.
    QCOMPARE(seen, QStringList({QStringLiteral("1"), QStringLiteral("稻米（代表值）"), QStringLiteral("1"),
                                QStringLiteral("14"), QStringLiteral("865.00")}));
    // The entry is back on its own day with its grams, and its day is back in ts, which closing
    // had emptied.
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from foodcheck where tc=1 and zl=250")), 1);
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from ts")), 1);
}

// A mother first met after the birth: her profile is saved as 乳母 (the date picker, hidden for
// her, holds the day of the save), and her first visit asks for the delivery date.
void TestVisitWindows::firstVisitOfAMotherTakesHerDelivery() {
    // The window from init was built on the pregnant profile. It is dropped before the profile is
    // rewritten, and a new one is built after the save.
    window_.reset();
    // The columns are blanked so that the values come from the profile window's save. yq_jd has to
    // stay null: that marks a woman whose record was never saved in pregnancy, so the stored
    // mcyjrq is not taken for her last period.
    run(*db_, QStringLiteral("update personinf set name='李娜', age=null, high=null, csjd=null, hdsp=null, "
                             "yltz=null, yftz=null, rmtz=null, mcyjrq=null, ycq=null, yq_week=null, "
                             "yq_jd=null"));
    {
        TForm3 profileWindow(nullptr, *db_);
        auto* stage = child<QComboBox>(&profileWindow, "ComboBox1");
        stage->setCurrentIndex(2);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand for the window to react as to a real choice.
        emit stage->activated(2);
        child<QLineEdit>(&profileWindow, "Edit2")->setText(QStringLiteral("30"));
        child<QLineEdit>(&profileWindow, "Edit3")->setText(QStringLiteral("160"));
        child<QLineEdit>(&profileWindow, "Edit4")->setText(QStringLiteral("55"));
        child<QLineEdit>(&profileWindow, "Edit5")->setText(QStringLiteral("60"));
        QTest::mouseClick(child<gui::ImageButton>(&profileWindow, "Image2"), Qt::LeftButton);
        QCOMPARE(gui::MessageBox::shownTexts(), QStringList{QStringLiteral("数据保存成功！")});
    }
    // The success message of the profile window would otherwise fail the check for an empty record
    // after the visit is saved.
    gui::MessageBox::clearRecord();
    window_ = std::make_unique<VisitWindow>(nullptr, *db_);
    typeVisit(QStringLiteral("60"));
    // 16 days before today is 2 × 7 + 2, hence 产后 2+2 周 in the list below.
    child<QDateEdit>(window_.get(), "DeliveryEdit")->setDate(kToday.addDays(-16));
    child<QPushButton>(window_.get(), "SaveButton")->click();
    QVERIFY2(gui::MessageBox::shownTexts().isEmpty(), qPrintable(gui::MessageBox::shownTexts().join('\n')));
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from sfjl where rq='2027-03-10' and tz=60")), 1);
    QCOMPARE(visits::storedDelivery(*db_), kToday.addDays(-16));
    QCOMPARE(child<QTableWidget>(window_.get(), "VisitTable")->item(0, 1)->text(),
             QStringLiteral("产后 2+2 周"));
}

// Three weights tell the outcomes apart: 58 is the earlier, closed visit, 61.5 is what the open
// visit has stored, and 62.4 is the change not yet saved. Saving therefore stores 62.4, while
// discarding and cancelling leave 61.5. Cancelling also keeps 62.4 in the field and stops the step
// itself.
void TestVisitWindows::editNotSavedIsAskedAbout_data() {
    QTest::addColumn<QString>("step");   // what she does after changing the open visit's weight
    QTest::addColumn<int>("answer");     // to 修改尚未保存，是否保存？
    QTest::addColumn<QString>("stored"); // the open visit's weight afterwards
    QTest::addColumn<QString>("shown");  // the weight field afterwards
    QTest::addColumn<bool>("closed");    // whether the open visit is closed afterwards
    const int save = int(gui::MessageBox::Answer::Yes);
    const int discard = int(gui::MessageBox::Answer::No);
    const int cancel = int(gui::MessageBox::Answer::Cancel);
    QTest::newRow("other visit, save") << "select" << save << "62.4"
                                       << "58" << false;
    QTest::newRow("other visit, discard") << "select" << discard << "61.5"
                                          << "58" << false;
    QTest::newRow("other visit, cancel") << "select" << cancel << "61.5"
                                         << "62.4" << false;
    QTest::newRow("new, save") << "new" << save << "62.4"
                               << "" << false;
    QTest::newRow("new, discard") << "new" << discard << "61.5"
                                  << "" << false;
    QTest::newRow("new, cancel") << "new" << cancel << "61.5"
                                 << "62.4" << false;
    QTest::newRow("end the visit, save") << "end" << save << "62.4"
                                         << "62.4" << true;
    // Discarding does not stop the closing: the visit ends with its stored weight, and the field
    // goes back from 62.4 to 61.5.
    QTest::newRow("end the visit, discard") << "end" << discard << "61.5"
                                            << "61.5" << true;
    QTest::newRow("end the visit, cancel") << "end" << cancel << "61.5"
                                           << "62.4" << false;
    QTest::newRow("prescription, cancel") << "prescription" << cancel << "61.5"
                                          << "62.4" << false;
    QTest::newRow("window closed, save") << "escape" << save << "62.4"
                                         << "62.4" << false;
    QTest::newRow("window closed, cancel") << "escape" << cancel << "61.5"
                                           << "62.4" << false;
}

// A change typed into a visit is never lost, nor left out of what is kept or printed, without
// her being asked: switching to another visit, 新建, 结束随访, 营养处方 and closing the window.
void TestVisitWindows::editNotSavedIsAskedAbout() {
    QFETCH(QString, step);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, closed);
    // Needed for the Escape rows: a window that was never shown reports isVisible() as false,
    // which would look the same as one that closed.
    window_->show();
    typeVisit(QStringLiteral("58"));
    // Moves the first visit to 2027-02-10. It is then closed, because the second visit could not
    // be saved while another was open.
    child<QDateEdit>(window_.get(), "DateEdit")->setDate(kToday.addDays(-28));
    child<QPushButton>(window_.get(), "SaveButton")->click();
    auto* table = child<QTableWidget>(window_.get(), "VisitTable");
    table->selectRow(0);
    gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::Yes);
    child<QPushButton>(window_.get(), "CloseVisitButton")->click();
    typeVisit(QStringLiteral("61.5"));
    child<QPushButton>(window_.get(), "SaveButton")->click();
    // The list puts the earlier visit first, so row 1 is today's open visit and row 0 the closed
    // one.
    table->selectRow(1);
    auto* weight = child<QLineEdit>(window_.get(), "WeightEdit");
    QCOMPARE(weight->text(), QStringLiteral("61.5"));
    // Makes the unsaved change. Qt emits textChanged but not textEdited for setText, so the window
    // cannot notice this through textEdited alone.
    weight->setText(QStringLiteral("62.4"));
    // Drops the question asked when the first visit was closed, so that the first box recorded
    // from here on is the one about unsaved changes.
    gui::MessageBox::clearRecord();

    int prescriptions = 0;
    // Counts prescription windows that get as far as opening; after a cancel there must be none.
    gui::setModalHook([&](QDialog* dialog) {
        if (qobject_cast<PrescriptionWindow*>(dialog))
            ++prescriptions;
        return 0;
    });
    gui::MessageBox::setNextAnswer(gui::MessageBox::Answer(answer));
    if (step == QLatin1String("select")) {
        table->selectRow(0);
    } else if (step == QLatin1String("new")) {
        child<QPushButton>(window_.get(), "NewButton")->click();
    } else if (step == QLatin1String("end")) {
        // Ending a visit asks twice, and the answers are used in the order they were set: the
        // row's own answer for the unsaved change, then this Yes for ending it. After a cancel the
        // second question is not reached.
        gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::Yes); // 结束随访？
        child<QPushButton>(window_.get(), "CloseVisitButton")->click();
    } else if (step == QLatin1String("prescription")) {
        child<QPushButton>(window_.get(), "PrescriptionButton")->click();
    } else {
        QTest::keyClick(window_.get(), Qt::Key_Escape);
    }
    const QList<gui::MessageBox::Shown> asked = gui::MessageBox::shown();
    QVERIFY(!asked.isEmpty());
    QVERIFY2(asked.first().text.contains(QStringLiteral("尚未保存")), qPrintable(asked.first().text));
    QCOMPARE(
        count(*db_, QStringLiteral("select count(*) from sfjl where rq='2027-03-10' and tz=%1").arg(stored)),
        1);
    // Reads the gb value itself here: 1 for a closed visit, 0 for an open one.
    QCOMPARE(count(*db_, QStringLiteral("select gb from sfjl where rq='2027-03-10'")), closed ? 1 : 0);
    QCOMPARE(weight->text(), shown);
    // Escape closes the window after a save, but a cancel has to keep it on screen.
    if (step == QLatin1String("escape"))
        QCOMPARE(window_->isVisible(), answer == int(gui::MessageBox::Answer::Cancel));
    if (step == QLatin1String("prescription"))
        QCOMPARE(prescriptions, 0);
    // After a cancel the selection must be back on the edited visit; otherwise the list would
    // point at one visit while the fields show another. The Escape case does not touch the
    // selection.
    if (answer == int(gui::MessageBox::Answer::Cancel) && step != QLatin1String("escape"))
        QCOMPARE(table->currentRow(), 1);
}

void TestVisitWindows::trendShowsEveryVisit() {
    typeVisit(QStringLiteral("61.5"));
    child<QPushButton>(window_.get(), "SaveButton")->click();
    QStringList seen;
    gui::setModalHook([&](QDialog* dialog) {
        auto* trend = qobject_cast<VisitTrendWindow*>(dialog);
        if (!trend)
            return 0;
        auto* rows = child<QTableWidget>(trend, "TrendTable");
        seen << QString::number(rows->rowCount()) << rows->item(0, 1)->text() << rows->item(0, 3)->text()
             << rows->item(0, 6)->text();
        // Switched on inside the hook, before the print button is pressed, so the report is
        // recorded and written as a PDF below the fixture's folder.
        reports::ReportRunner::setRecording(true, QDir::current().filePath(QStringLiteral("pdf")));
        child<QPushButton>(trend, "PrintButton")->click();
        return 0;
    });
    child<QPushButton>(window_.get(), "TrendButton")->click();
    // One visit, its week, its gain (61.5 − 55 kg) and no survey while it is open.
    QCOMPARE(seen, QStringList({QStringLiteral("1"), QStringLiteral("孕 22+6 周"), QStringLiteral("6.5"),
                                QStringLiteral("—")}));
    QCOMPARE(reports::ReportRunner::recorded().size(), 1);
    const auto& run = reports::ReportRunner::recorded().first();
    QCOMPARE(run.project, QStringLiteral("sfqs.rav"));
    QVERIFY(run.text.contains(QStringLiteral("孕 22+6 周")));
    QVERIFY(run.missingPictures.isEmpty());
    QVERIFY(QFile::exists(run.pdfPath));
}

// The weight is shown with two decimals and the stored figure with one, so each row tests both
// roundings.
void TestVisitWindows::trendFiguresMatchThePaper_data() {
    QTest::addColumn<QString>("weight");
    QTest::addColumn<double>("stored"); // a kept percentage and share, as the analysis stores them
    QTest::addColumn<QString>("weightText");
    QTest::addColumn<QString>("figure");
    // The doubles nearest 55.555, 87.35 and 1.15 lie just below them: read as the decimals
    // they stand for, they round up, as the printed page does.
    QTest::newRow("just below the half") << "55.555" << 87.35 << "55.56"
                                         << "87.4";
    QTest::newRow("small figure") << "61.5" << 1.15 << "61.50"
                                  << "1.2";
    QTest::newRow("plain") << "58" << 92.04 << "58.00"
                           << "92.0";
}

// The trend window shows the same figures as the page printed from it.
void TestVisitWindows::trendFiguresMatchThePaper() {
    QFETCH(QString, weight);
    QFETCH(double, stored);
    QFETCH(QString, weightText);
    QFETCH(QString, figure);
    typeVisit(weight);
    child<QPushButton>(window_.get(), "SaveButton")->click();
    // The day needs an entry: a visit closed without any keeps no analysis, and the updates below
    // would then have no rows to change.
    run(*db_, QStringLiteral("delete from foodcheck; delete from ts; insert into ts (tsid) values (1); "
                             "insert into foodcheck (tc, swname, zl) values (1, '稻米（代表值）', 250)"));
    child<QTableWidget>(window_.get(), "VisitTable")->selectRow(0);
    gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::Yes);
    child<QPushButton>(window_.get(), "CloseVisitButton")->click();
    // Makes sure the 14 nutrient rows exist; an update that matches nothing would pass silently
    // and only fail later, in the window's figures.
    QCOMPARE(count(*db_, QStringLiteral("select count(*) from sfyysfx")), 14);
    // With 15 significant digits the double is written as the decimal it stands for: 87.35 goes
    // into the SQL as 87.35, not as the longer value just below it.
    const QString value = QString::number(stored, 'g', 15);
    // Ids 3 and 11 are fat and calcium. Both get a reference value because the trend gives no
    // percentage for a nutrient without one. The update of sfsdrn has no condition, so all the
    // shares become the same number.
    run(*db_, QStringLiteral("update sfyysfx set ckl=800, dris=%1 where id in (3, 11); "
                             "update sfsdrn set value1=%1")
                  .arg(value));
    QCOMPARE(child<QTableWidget>(window_.get(), "VisitTable")->item(0, 2)->text(), weightText);

    QStringList seen;
    gui::setModalHook([&](QDialog* dialog) {
        auto* trend = qobject_cast<VisitTrendWindow*>(dialog);
        if (!trend)
            return 0;
        auto* rows = child<QTableWidget>(trend, "TrendTable");
        auto* others = child<QTableWidget>(trend, "NutrientTable");
        // 体重, 钙 %, 供能比, and 脂肪 % of the other nutrients.
        seen << rows->item(0, 2)->text() << rows->item(0, 8)->text() << rows->item(0, 10)->text()
             << others->item(0, 1)->text();
        reports::ReportRunner::setRecording(true, QDir::current().filePath(QStringLiteral("pdf")));
        child<QPushButton>(trend, "PrintButton")->click();
        return 0;
    });
    child<QPushButton>(window_.get(), "TrendButton")->click();
    // QString::arg replaces each %1, so the one figure fills all three shares, as in 87.4 / 87.4 /
    // 87.4.
    const QString shares = QStringLiteral("%1 / %1 / %1").arg(figure);
    QCOMPARE(seen, QStringList({weightText, figure, shares, figure}));
    QCOMPARE(reports::ReportRunner::recorded().size(), 1);
    const QString paper = reports::ReportRunner::recorded().first().text;
    for (const QString& part : {weightText, figure, shares})
        QVERIFY2(paper.contains(part), qPrintable(part));
}

// The two rows mirror each other. Each range belongs to one split only, so a page with the wrong
// split, or with both, fails in either row.
void TestVisitWindows::prescriptionPrintsHerPage_data() {
    QTest::addColumn<bool>("hyperglycaemia");
    QTest::addColumn<QString>("meal");    // printed only with this split
    QTest::addColumn<QString>("notMeal"); // printed only with the other
    QTest::newRow("general shares") << false << "25–30 %"
                                    << "10–15 %";
    QTest::newRow("shares for hyperglycaemia") << true << "10–15 %"
                                               << "25–30 %";
}

void TestVisitWindows::prescriptionPrintsHerPage() {
    QFETCH(bool, hyperglycaemia);
    QFETCH(QString, meal);
    QFETCH(QString, notMeal);
    typeVisit(QStringLiteral("61.5"));
    child<QCheckBox>(window_.get(), "HyperglycaemiaCheck")->setChecked(hyperglycaemia);
    child<QLineEdit>(window_.get(), "DiagnosisEdit")->setText(QStringLiteral("能量摄入不足"));
    child<QLineEdit>(window_.get(), "EnergyTargetEdit")->setText(QStringLiteral("2150"));
    child<QCheckBox>(window_.get(), "NextVisitCheck")->setChecked(true);
    child<QDateEdit>(window_.get(), "NextVisitEdit")->setDate(QDate(2027, 4, 7));
    child<QPushButton>(window_.get(), "SaveButton")->click();
    // The prescription is for the visit selected in the list, so the one just saved is selected
    // first.
    child<QTableWidget>(window_.get(), "VisitTable")->selectRow(0);
    reports::ReportRunner::setRecording(true, QDir::current().filePath(QStringLiteral("pdf")));
    QString firstSample;
    // The dialog is only at hand inside the hook, so the first menu's name is copied out here and
    // checked after the click returns.
    gui::setModalHook([&](QDialog* dialog) {
        auto* page = qobject_cast<PrescriptionWindow*>(dialog);
        if (!page)
            return 0;
        firstSample = child<QComboBox>(page, "SampleCombo")->currentText();
        // Two lines of advice, each looked for separately below, so the check does not depend on
        // how the page breaks them.
        child<QPlainTextEdit>(page, "AdviceEdit")->setPlainText(QStringLiteral("叶酸 0.4 mg/天\n铁剂遵医嘱"));
        child<QPushButton>(page, "PreviewButton")->click();
        return 0;
    });
    child<QPushButton>(window_.get(), "PrescriptionButton")->click();
    // Her own stage's menus come first.
    QVERIFY2(firstSample.contains(QStringLiteral("孕中期")), qPrintable(firstSample));
    QCOMPARE(reports::ReportRunner::recorded().size(), 1);
    const auto& run = reports::ReportRunner::recorded().first();
    QCOMPARE(run.project, QStringLiteral("yfcf.rav"));
    QCOMPARE(run.pageCount, 1);
    // 200–250 is the grains amount for the middle period. The gain is 61.5 − 55 = 6.5 kg on day
    // 160, where the band's top is 2.0 + 12.0 × (160 − 91) / 189 ≈ 6.38 kg, so the page must say
    // it is above the range. The margin is small: 61.3 kg would already fall below that top.
    for (const QString& part :
         {QStringLiteral("王芳"), QStringLiteral("2027-03-10"), QStringLiteral("孕 22+6 周"),
          QStringLiteral("能量摄入不足"), QStringLiteral("2150 kcal/天"), QStringLiteral("2027-04-07"),
          QStringLiteral("叶酸 0.4 mg/天"), QStringLiteral("铁剂遵医嘱"), QStringLiteral("营养师签名"),
          QStringLiteral("200–250"), QStringLiteral("增重高于推荐范围")})
        QVERIFY2(run.text.contains(part), qPrintable(part));
    QVERIFY(run.text.contains(meal));
    QVERIFY(!run.text.contains(notMeal));
    QVERIFY2(!run.text.contains(QStringLiteral("general")), qPrintable(run.text));
    QVERIFY(QFile::exists(run.pdfPath));
}

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(TestVisitWindows)
#include "test_visit_windows.moc"
