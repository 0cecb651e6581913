// The 体重增长 window: opened from the profile window for a pregnancy only, after a silent
// save; the log added to, corrected and deleted; the verdicts of both rules, each named;
// the curve drawn.
#include "fixture_store.h"
#include "named_child.h"

#include "common/clock.h"
#include "gui/message_box.h"
#include "gui/profile/profile_window.h"
#include "gui/profile/weight_gain_window.h"
#include "gui/widgets/image_button.h"
#include "gui/window_opener.h"
#include "profile/weight_log.h"
#include "reports/weight_gain_chart.h"
#include "store/database.h"
#include "store/query.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using testsupport::FixtureStore;

namespace {

const QDate kToday(2025, 6, 30);

// A saved pregnant profile: 165 cm, 60 kg before (index 22.03, 正常体重), 64 kg now, the
// last period 140 days ago (week 20).
struct Session {
    FixtureStore fixture;
    std::unique_ptr<store::Database> db;
    QString previousDir = QDir::currentPath();

    Session() {
        common::setTodayOverride(kToday);
        gui::MessageBox::setRecording(true);
        gui::MessageBox::clearRecord();
        db = fixture.open();
        QDir::setCurrent(fixture.dir());
        store::Query q(*db);
        q.setSql(QStringLiteral("update personinf set name='张某', age=29, high=165, csjd='孕妇', hdsp='轻', "
                                "yltz=60, yftz=64, rmtz=0, mcyjrq=:lp, yq_week=20"));
        q.bind(QStringLiteral("lp"), kToday.addDays(-140).toString(QStringLiteral("yyyy-MM-dd")));
        q.execute();
    }
    ~Session() {
        QDir::setCurrent(previousDir);
        gui::setModalHook({});
        gui::MessageBox::setRecording(false);
        common::setTodayOverride({});
    }
    int count(const QString& sql) {
        store::Query q(*db);
        q.setSql(sql);
        q.open();
        return int(q.scalar().asInt());
    }
};

void typeEntry(WeightGainWindow& w, const QDate& date, const QString& weight, const QString& note = {}) {
    testsupport::child<QDateEdit>(w, "DateEdit")->setDate(date);
    testsupport::child<QLineEdit>(w, "WeightEdit")->setText(weight);
    testsupport::child<QLineEdit>(w, "NoteEdit")->setText(note);
}

// The stage as the user picks it from the list.
void pick(TForm3& form, int item) {
    testsupport::child<QComboBox>(form, "ComboBox1")->setCurrentIndex(item);
    emit testsupport::child<QComboBox>(form, "ComboBox1")->activated(item);
}

} // namespace

class TestWeightGainWindow : public QObject {
    Q_OBJECT
private slots:
    void buttonShownForPregnancyOnly();
    void buttonSavesThenOpens();
    void workedCaseShowsBothRules();
    void addCorrectDelete();
    void deleteLeavesNoOtherEntryChosen();
    void refusedEntries_data();
    void refusedEntries();
    void verdictFollowsTheLatestEntry();
    void weekColumnByTheCalendar();
    void reportSectionAtTerm();
    void chartDrawsBandLineAndToday();
};

void TestWeightGainWindow::buttonShownForPregnancyOnly() {
    Session s;
    TForm3 form(nullptr, *s.db);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(testsupport::child<QComboBox>(form, "ComboBox1")->currentIndex(), 1);
    QVERIFY(testsupport::child<gui::ImageButton>(form, "WeightGainButton")->isVisible());
    pick(form, 0);
    QVERIFY(!testsupport::child<gui::ImageButton>(form, "WeightGainButton")->isVisible());
    pick(form, 2);
    QVERIFY(!testsupport::child<gui::ImageButton>(form, "WeightGainButton")->isVisible());
    pick(form, 1);
    QVERIFY(testsupport::child<gui::ImageButton>(form, "WeightGainButton")->isVisible());
    // It does not cover 体格评价.
    QVERIFY(!testsupport::child<gui::ImageButton>(form, "WeightGainButton")
                 ->geometry()
                 .intersects(testsupport::child<gui::ImageButton>(form, "Image4")->geometry()));
}

void TestWeightGainWindow::buttonSavesThenOpens() {
    Session s;
    TForm3 form(nullptr, *s.db);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    testsupport::child<QLineEdit>(form, "Edit5")->setText(QStringLiteral("64.5"));
    QString verdict;
    QStringList firstRow;
    int opened = 0;
    gui::setModalHook([&](QDialog* dialog) {
        if (auto* w = qobject_cast<WeightGainWindow*>(dialog)) {
            ++opened;
            verdict = testsupport::child<QLabel>(w, "VerdictLabel")->text();
            for (int c = 0; c < 4 && testsupport::child<QTableWidget>(w, "LogTable")->rowCount() == 1; ++c)
                firstRow << testsupport::child<QTableWidget>(w, "LogTable")->item(0, c)->text();
        }
        return 0;
    });
    QTest::mouseClick(testsupport::child<gui::ImageButton>(form, "WeightGainButton"), Qt::LeftButton);
    QCOMPARE(opened, 1);
    QCOMPARE(firstRow, (QStringList{"2025-06-30", "20+0", "64.50", "4.50"}));
    QVERIFY2(verdict.contains(QStringLiteral("增重在推荐范围内")), qPrintable(verdict));
    // The silent save wrote the profile and the day's weight, and said nothing.
    QCOMPARE(s.count(QStringLiteral("select count(*) from tzjl")), 1);
    QCOMPARE(s.count(QStringLiteral("select yftz * 10 from personinf")), 645);
    QVERIFY(gui::MessageBox::shownTexts().isEmpty());
}

// Normal index, week 20, 4.0 kg: in range by the recommendation, 过轻 by the physique
// evaluation's weekly change. Both are shown, each under its own rule's name.
void TestWeightGainWindow::workedCaseShowsBothRules() {
    Session s;
    profile::recordWeightOfDay(*s.db, kToday, 64.0);
    WeightGainWindow w(nullptr, *s.db);
    QVERIFY2(testsupport::child<QLabel>(w, "BmiLabel")->text().contains(QStringLiteral("22.03")),
             qPrintable(testsupport::child<QLabel>(w, "BmiLabel")->text()));
    QVERIFY(testsupport::child<QLabel>(w, "BmiLabel")->text().contains(QStringLiteral("正常体重")));
    QVERIFY2(
        testsupport::child<QLabel>(w, "RecommendationLabel")->text().contains(QStringLiteral("8.0–14.0 kg")),
        qPrintable(testsupport::child<QLabel>(w, "RecommendationLabel")->text()));
    QVERIFY(testsupport::child<QLabel>(w, "RecommendationLabel")
                ->text()
                .contains(QStringLiteral("0.37（0.26–0.48）")));
    QCOMPARE(
        testsupport::child<QLabel>(w, "VerdictLabel")->text(),
        QStringLiteral(
            "按 WS/T 801—2022：增重在推荐范围内（2025-06-30 孕 20+0 周，增重 4.0 kg，推荐 2.1–5.1 kg）"));
    QVERIFY2(testsupport::child<QLabel>(w, "PhysiqueRuleLabel")
                 ->text()
                 .startsWith(QStringLiteral("按体格评价的每周体重变化")),
             qPrintable(testsupport::child<QLabel>(w, "PhysiqueRuleLabel")->text()));
    QVERIFY(testsupport::child<QLabel>(w, "PhysiqueRuleLabel")
                ->text()
                .contains(QStringLiteral("0.20 kg/周，过轻")));
    const QString note = testsupport::child<QLabel>(w, "DerivedNoteLabel")->text();
    QVERIFY2(note.contains(QStringLiteral("WS/T 801—2022")), qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral("标准未给出逐周范围，图中推荐带为推算：孕 13 周末 0–2.0 kg，"
                                          "此后上下限沿直线增至孕 40 周的总增重 8.0–14.0 kg。")),
             qPrintable(note));
}

void TestWeightGainWindow::addCorrectDelete() {
    Session s;
    WeightGainWindow w(nullptr, *s.db);
    QCOMPARE(testsupport::child<QTableWidget>(w, "LogTable")->rowCount(), 0);
    QCOMPARE(testsupport::child<QLabel>(w, "VerdictLabel")->text(),
             QStringLiteral("按 WS/T 801—2022：尚无体重记录，无法评价"));

    typeEntry(w, kToday.addDays(-14), QStringLiteral("62.8"), QStringLiteral("门诊"));
    QTest::mouseClick(testsupport::child<QPushButton>(w, "AddButton"), Qt::LeftButton);
    typeEntry(w, kToday, QStringLiteral("63.5"));
    QTest::mouseClick(testsupport::child<QPushButton>(w, "AddButton"), Qt::LeftButton);
    QCOMPARE(testsupport::child<QTableWidget>(w, "LogTable")->rowCount(), 2);
    QCOMPARE(s.count(QStringLiteral("select count(*) from tzjl")), 2);
    QCOMPARE(testsupport::child<QTableWidget>(w, "LogTable")->item(0, 4)->text(), QStringLiteral("门诊"));
    QCOMPARE(testsupport::child<QTableWidget>(w, "LogTable")->item(1, 2)->text(), QStringLiteral("63.50"));
    // 0.7 kg in 14 days: 0.35 kg a week.
    QVERIFY2(
        testsupport::child<QLabel>(w, "RateLabel")->text().contains(QStringLiteral("0.35 kg，在推荐范围内")),
        qPrintable(testsupport::child<QLabel>(w, "RateLabel")->text()));

    // Selecting a row fills the editors; 修改 writes them back.
    testsupport::child<QTableWidget>(w, "LogTable")->selectRow(1);
    QCOMPARE(testsupport::child<QLineEdit>(w, "WeightEdit")->text(), QStringLiteral("63.50"));
    testsupport::child<QLineEdit>(w, "WeightEdit")->setText(QStringLiteral("66.5"));
    QTest::mouseClick(testsupport::child<QPushButton>(w, "CorrectButton"), Qt::LeftButton);
    QCOMPARE(s.count(QStringLiteral("select tz * 10 from tzjl where rq='2025-06-30'")), 665);
    QCOMPARE(testsupport::child<QTableWidget>(w, "LogTable")->item(1, 2)->text(), QStringLiteral("66.50"));
    QVERIFY2(testsupport::child<QLabel>(w, "VerdictLabel")
                 ->text()
                 .contains(QStringLiteral("增重高于推荐范围（多 1.4 kg）")),
             qPrintable(testsupport::child<QLabel>(w, "VerdictLabel")->text()));

    // 删除 asks; No keeps the entry, Yes removes it.
    testsupport::child<QTableWidget>(w, "LogTable")->selectRow(0);
    gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::No);
    QTest::mouseClick(testsupport::child<QPushButton>(w, "DeleteButton"), Qt::LeftButton);
    QCOMPARE(testsupport::child<QTableWidget>(w, "LogTable")->rowCount(), 2);
    testsupport::child<QTableWidget>(w, "LogTable")->selectRow(0);
    gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::Yes);
    QTest::mouseClick(testsupport::child<QPushButton>(w, "DeleteButton"), Qt::LeftButton);
    QCOMPARE(testsupport::child<QTableWidget>(w, "LogTable")->rowCount(), 1);
    QCOMPARE(s.count(QStringLiteral("select count(*) from tzjl where rq='2025-06-16'")), 0);
    QVERIFY(gui::MessageBox::shownTexts().contains(QStringLiteral("确定删除 2025-06-16 的体重记录吗？")));
}

// After 删除 the row that held the entry holds the next one: nothing may stay chosen, or a
// following 修改 would write the deleted entry's date and weight over that next entry.
void TestWeightGainWindow::deleteLeavesNoOtherEntryChosen() {
    Session s;
    WeightGainWindow w(nullptr, *s.db);
    for (const auto& [back, weight] : {std::pair{21, "62.0"}, std::pair{14, "62.8"}, std::pair{7, "63.4"}}) {
        typeEntry(w, kToday.addDays(-back), QString::fromLatin1(weight));
        QTest::mouseClick(testsupport::child<QPushButton>(w, "AddButton"), Qt::LeftButton);
    }
    auto* table = testsupport::child<QTableWidget>(w, "LogTable");
    QCOMPARE(table->rowCount(), 3);
    table->selectRow(1);
    gui::MessageBox::setNextAnswer(gui::MessageBox::Answer::Yes);
    QTest::mouseClick(testsupport::child<QPushButton>(w, "DeleteButton"), Qt::LeftButton);
    QCOMPARE(table->rowCount(), 2);
    QVERIFY(table->selectedItems().isEmpty());
    gui::MessageBox::clearRecord();
    QTest::mouseClick(testsupport::child<QPushButton>(w, "CorrectButton"), Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shownTexts(), QStringList{QStringLiteral("请先选中要修改的记录。")});
    QCOMPARE(s.count(QStringLiteral("select count(*) from tzjl where rq='2025-06-16'")), 0);
    QCOMPARE(s.count(QStringLiteral("select tz * 10 from tzjl where rq='2025-06-23'")), 634);
    QCOMPARE(s.count(QStringLiteral("select tz * 10 from tzjl where rq='2025-06-09'")), 620);
}

void TestWeightGainWindow::refusedEntries_data() {
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << 0 << QStringLiteral("6o")
                                  << QStringLiteral("请输入正确的体重（20–300 kg）。");
    QTest::newRow("empty") << 0 << QString() << QStringLiteral("请输入正确的体重（20–300 kg）。");
    QTest::newRow("too heavy") << 0 << QStringLiteral("640")
                               << QStringLiteral("请输入正确的体重（20–300 kg）。");
    QTest::newRow("same day") << 3 << QStringLiteral("63")
                              << QStringLiteral("2025-06-27 已有体重记录，请选中该记录后修改。");
    QTest::newRow("before the period")
        << 141 << QStringLiteral("60") << QStringLiteral("称重日期不能早于末次月经日期（2025-02-10）。");
    QTest::newRow("tomorrow") << -1 << QStringLiteral("64") << QStringLiteral("称重日期不能晚于今天。");
}

void TestWeightGainWindow::refusedEntries() {
    QFETCH(int, daysBack);
    QFETCH(QString, weight);
    QFETCH(QString, message);
    Session s;
    profile::recordWeightOfDay(*s.db, kToday.addDays(-3), 63.2);
    WeightGainWindow w(nullptr, *s.db);
    typeEntry(w, kToday.addDays(-daysBack), weight);
    QTest::mouseClick(testsupport::child<QPushButton>(w, "AddButton"), Qt::LeftButton);
    QCOMPARE(gui::MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(s.count(QStringLiteral("select count(*) from tzjl")), 1);
    QCOMPARE(testsupport::child<QTableWidget>(w, "LogTable")->rowCount(), 1);
}

void TestWeightGainWindow::verdictFollowsTheLatestEntry() {
    Session s;
    // An early heavy gain, then the latest weighing low: judged at the latest one only.
    profile::recordWeightOfDay(*s.db, kToday.addDays(-70), 63.0);
    profile::recordWeightOfDay(*s.db, kToday, 61.0);
    WeightGainWindow w(nullptr, *s.db);
    QVERIFY2(testsupport::child<QLabel>(w, "VerdictLabel")
                 ->text()
                 .contains(QStringLiteral("增重低于推荐范围（少 1.1 kg）")),
             qPrintable(testsupport::child<QLabel>(w, "VerdictLabel")->text()));
    QCOMPARE(w.assessment().latestDay, 140);
    QCOMPARE(testsupport::child<QLabel>(w, "RateLabel")->text(),
             QStringLiteral("近四周周增重：记录不足（需四周内至少两次称重）"));
}

// The last period is 10 February: a week after 24 February (2+0) is 3 March (3+0), over
// February's 28 days; the band is judged on the latest day.
void TestWeightGainWindow::weekColumnByTheCalendar() {
    Session s;
    profile::recordWeightOfDay(*s.db, QDate(2025, 2, 24), 60.2);
    profile::recordWeightOfDay(*s.db, QDate(2025, 3, 3), 60.4);
    profile::recordWeightOfDay(*s.db, QDate(2025, 5, 15), 62.0);
    profile::recordWeightOfDay(*s.db, QDate(2025, 6, 11), 63.2);
    WeightGainWindow w(nullptr, *s.db);
    auto* table = testsupport::child<QTableWidget>(w, "LogTable");
    QStringList weeks;
    for (int r = 0; r < table->rowCount(); ++r)
        weeks << table->item(r, 1)->text();
    QCOMPARE(weeks, (QStringList{"2+0", "3+0", "13+3", "17+2"}));
    // 11 June is day 121: 8000 × 30/189 = 1270 g to 2000 + 12000 × 30/189 = 3905 g.
    QCOMPARE(
        testsupport::child<QLabel>(w, "VerdictLabel")->text(),
        QStringLiteral(
            "按 WS/T 801—2022：增重在推荐范围内（2025-06-11 孕 17+2 周，增重 3.2 kg，推荐 1.3–3.9 kg）"));
    // 15 May to 11 June is 27 days (26 by 30-day months): 1.2 kg × 7/27 = 0.31 kg a week.
    QCOMPARE(testsupport::child<QLabel>(w, "RateLabel")->text(),
             QStringLiteral("近四周平均每周增重 0.31 kg，在推荐范围内（0.26–0.48 kg/周）"));
}

// At term the band is the total range: a gain of 7.5 kg for a normal index is short of it, and
// the report section says so and how the band is drawn.
void TestWeightGainWindow::reportSectionAtTerm() {
    Session s;
    {
        store::Query q(*s.db);
        q.setSql(QStringLiteral("update personinf set mcyjrq='2024-09-23'")); // 280 days before
        q.execute();
    }
    profile::recordWeightOfDay(*s.db, kToday, 67.5);
    store::Query texts(*s.db);
    reports::prepareWeightGainSection(*s.db, kToday, texts);
    QCOMPARE(texts.field(QStringLiteral("verdict")).asString(),
             QStringLiteral("增重低于推荐范围（少 0.5 kg）（2025-06-30 孕 40+0 周，较孕前增重 7.5 kg，推荐 "
                            "8.0–14.0 kg）"));
    const QString note = texts.field(QStringLiteral("note")).asString();
    QVERIFY2(note.startsWith(QStringLiteral("来源：WS/T 801—2022")), qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral("。标准未给出逐周范围，图中推荐带为推算：孕 13 周末 0–2.0 kg，"
                                          "此后上下限沿直线增至孕 40 周的总增重 8.0–14.0 kg。")),
             qPrintable(note));
    QVERIFY(QFileInfo::exists(QStringLiteral("lszzbmp.bmp")));
}

void TestWeightGainWindow::chartDrawsBandLineAndToday() {
    Session s;
    profile::recordWeightOfDay(*s.db, kToday.addDays(-56), 61.0);
    profile::recordWeightOfDay(*s.db, kToday, 64.0);
    WeightGainWindow w(nullptr, *s.db);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage image = testsupport::child<QWidget>(w, "Chart")->grab().toImage();
    int band = 0, line = 0, today = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            band += c == qRgb(0xFB, 0xE3, 0xEA);
            line += c == qRgb(0xD9, 0x60, 0x7F);
            // The dashed line for today is 1.5 px wide: where it falls between two pixel
            // columns, antialiasing leaves no pixel of its exact colour, only mint blended
            // with the ground. Nothing else on the chart is greener than it is red.
            today += qGreen(c) - qRed(c) > 30;
        }
    QVERIFY2(band > 2000, qPrintable(QString::number(band)));
    QVERIFY2(line > 40, qPrintable(QString::number(line)));
    QVERIFY2(today > 20, qPrintable(QString::number(today)));
}

QTEST_MAIN(TestWeightGainWindow)
#include "test_weight_gain_window.moc"
