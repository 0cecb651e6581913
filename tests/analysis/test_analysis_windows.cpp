#include "diet_record.h"
#include "fixture_store.h"
#include "named_child.h"

#include "analysis/summary_report.h"
#include "common/clock.h"

#include "gui/analysis/analysis_window.h"
#include "gui/analysis/summary_window.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/window_opener.h"
#include "reports/charts.h"
#include "reports/report_runner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace analysistest;
using gui::MessageBox;
using reports::ReportRunner;
using testsupport::FixtureStore;

namespace {

const QString kRice = QStringLiteral("稻米（代表值）");

// The application folder is the current directory while the windows run: the report
// projects are found there and the pie is written there.
class WorkFolder {
public:
    explicit WorkFolder(const QString& dir) : previous_(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~WorkFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

// The delivered report projects in the current directory, as beside the application.
void writeProjects(const QStringList& names) {
    for (const QString& name : names)
        QVERIFY(QFile::copy(testsupport::sourcePath(QStringLiteral("data/reports/") + name), name));
}

const QStringList kAnalysisProjects{QStringLiteral("yyfx.rav"), QStringLiteral("yyfx_yf.rav"),
                                    QStringLiteral("yyfx_rm.rav")};

// Opens the window as its opener does and lets it run. Gives -1 when the window did not
// close itself within a generous time; `atEnd` sees the window once it has closed.
template <class Window>
int openAndRun(Window*& instance, store::Database& db, std::function<void(Window*)> atEnd = {}) {
    QWidget opener;
    gui::setModalHook([&](QDialog* window) {
        QTimer::singleShot(20000, window, [window] { window->done(-1); });
        const int result = window->exec();
        if (atEnd)
            atEnd(static_cast<Window*>(window));
        return result;
    });
    const int result = gui::openModal(instance, &opener, db);
    gui::setModalHook({});
    return result;
}

QString errorTexts() {
    QStringList texts;
    for (const MessageBox::Shown& s : MessageBox::shown())
        if (s.kind == MessageBox::Kind::Error)
            texts << s.text;
    return texts.join(QLatin1Char('\n'));
}

} // namespace

class TestAnalysisWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void stripsLookAsGiven_data();
    void stripsLookAsGiven();
    void escapeDoesNotCloseTheStrip();
    void workStartsOnceTheStripIsOnScreen_data();
    void workStartsOnceTheStripIsOnScreen();
    void analysisRunsReportOfTheStage_data();
    void analysisRunsReportOfTheStage();
    void reportFollowsTheStoredStage_data();
    void reportFollowsTheStoredStage();
    void reportPrintsTheHandFigures_data();
    void reportPrintsTheHandFigures();
    void reportShowsEnergyByMeal_data();
    void reportShowsEnergyByMeal();
    void uncountedEntriesAreNeverSilent();
    void noDaysShowsMessageAndWritesNothing();
    void comparisonFailureShowsDataErrorAndGoesOn();
    void failureClosesTheStrip_data();
    void failureClosesTheStrip();
    void summaryRunsItsReport_data();
    void summaryRunsItsReport();
    void summaryWithoutItsProjectCloses();
    void summaryDaysAndEmptyAmounts();
    void summaryDayNeverAloneAtPageFoot();
    void proteinRangeIsTheSameEverywhere_data();
    void proteinRangeIsTheSameEverywhere();
};

void TestAnalysisWindows::initTestCase() {
    gui::theme::apply(*qApp);
    MessageBox::setRecording(true);
    ReportRunner::setRecording(true);
}

void TestAnalysisWindows::init() {
    MessageBox::clearRecord();
    ReportRunner::clearRecord();
}

void TestAnalysisWindows::cleanupTestCase() {
    ReportRunner::setRecording(false);
}

void TestAnalysisWindows::stripsLookAsGiven_data() {
    QTest::addColumn<bool>("analysis");
    QTest::addColumn<QSize>("size");
    QTest::newRow("analysis TForm13") << true << QSize(211, 19);
    QTest::newRow("summary TForm14") << false << QSize(218, 22);
}

void TestAnalysisWindows::stripsLookAsGiven() {
    QFETCH(bool, analysis);
    QFETCH(QSize, size);
    FixtureStore fixture;
    auto db = fixture.open();
    QWidget opener;
    std::unique_ptr<QDialog> strip;
    QTimer* timer = nullptr;
    if (analysis) {
        auto* w = new TForm13(&opener, *db);
        timer = testsupport::child<QTimer>(w, "Timer1");
        strip.reset(w);
    } else {
        auto* w = new TForm14(&opener, *db);
        timer = testsupport::child<QTimer>(w, "Timer1");
        strip.reset(w);
    }
    // No fixed wait: the work is started by the first paint, not by a clock.
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 0);

    QCOMPARE(strip->size(), size);
    QVERIFY(strip->windowFlags().testFlag(Qt::FramelessWindowHint));
    auto* label = strip->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("请稍等，正在处理......"));
    QCOMPARE(label->font().pixelSize(), 19);
    const QImage picture = strip->grab().toImage();
    QCOMPARE(QColor(picture.pixel(1, 1)), QColor(0x00, 0xFF, 0x00)); // lime
    // The text is drawn in black on the strip.
    bool black = false;
    for (int x = 0; x < picture.width() && !black; ++x)
        for (int y = 0; y < picture.height() && !black; ++y)
            black = QColor(picture.pixel(x, y)).value() < 60;
    QVERIFY(black);
}

void TestAnalysisWindows::escapeDoesNotCloseTheStrip() {
    // Esc while the work runs (here: while its preview is open) leaves the strip up.
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects({QStringLiteral("sumrep.rav")});
    auto db = fixture.open();
    QWidget opener;
    TForm14 strip(&opener, *db);
    ReportRunner::setRecording(false);
    bool previewShown = false;
    bool visibleAfterEscape = false;
    ReportRunner::setPreviewHook([&](QDialog* preview) {
        previewShown = true;
        QTest::keyClick(&strip, Qt::Key_Escape);
        visibleAfterEscape = strip.isVisible();
        preview->reject();
    });
    strip.show();
    QTRY_VERIFY(!strip.isVisible()); // closed itself once the preview was closed
    ReportRunner::setPreviewHook({});
    ReportRunner::setRecording(true);
    QVERIFY(previewShown);
    QVERIFY(visibleAfterEscape);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
}

void TestAnalysisWindows::workStartsOnceTheStripIsOnScreen_data() {
    QTest::addColumn<bool>("analysis");
    QTest::newRow("analysis TForm13") << true;
    QTest::newRow("summary TForm14") << false;
}

void TestAnalysisWindows::workStartsOnceTheStripIsOnScreen() {
    QFETCH(bool, analysis);
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects(kAnalysisProjects + QStringList{QStringLiteral("sumrep.rav")});
    auto db = fixture.open();
    addDay(*db, 1);
    addEntry(*db, 1, kRice, 150);
    QWidget opener;
    std::unique_ptr<gui::ProgressStrip> strip;
    if (analysis)
        strip.reset(new TForm13(&opener, *db));
    else
        strip.reset(new TForm14(&opener, *db));

    // Created but not shown: nothing runs, however long it waits for events.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QVERIFY(ReportRunner::recorded().isEmpty());

    // On screen: the first paint starts the work, which runs as soon as the events that
    // painted it are handled, with no clock to wait for; then the strip closes itself.
    strip->show();
    for (int i = 0; i < 100 && ReportRunner::recorded().isEmpty(); ++i)
        QCoreApplication::processEvents();
    QCOMPARE(ReportRunner::recorded().size(), 1);
    QVERIFY(!strip->isVisible());
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));

    // Once: showing it again does not run the work a second time.
    strip->show();
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(ReportRunner::recorded().size(), 1);
}

void TestAnalysisWindows::analysisRunsReportOfTheStage_data() {
    QTest::addColumn<QVariant>("stage");
    QTest::addColumn<QString>("project");
    QTest::newRow("育龄") << QVariant(QStringLiteral("育龄")) << QStringLiteral("yyfx.rav");
    QTest::newRow("孕妇") << QVariant(QStringLiteral("孕妇")) << QStringLiteral("yyfx_yf.rav");
    QTest::newRow("stage NULL") << QVariant() << QStringLiteral("yyfx_rm.rav");
}

void TestAnalysisWindows::analysisRunsReportOfTheStage() {
    QFETCH(QVariant, stage);
    QFETCH(QString, project);
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects(kAnalysisProjects);
    auto db = fixture.open();
    setStage(*db, stage);
    // Days 1 and 3 after day 2 was deleted: the means divide by 2, and "days" says 2.
    addDay(*db, 1);
    addDay(*db, 3);
    addEntry(*db, 1, kRice, 150);
    addEntry(*db, 3, kRice, 150);
    // Only energy has a reference; the other rows keep a dris of 100 %.
    setAllReferences(*db, 0);
    setReference(*db, 1, 2100);
    run(*db, QStringLiteral("update lsyysfx set dris=100 where id<>1"));

    int appraisalsBelow = -1;
    int appraisalsAbove = -1;
    int nutrientRows = -1;
    QString stripText;
    const int result = openAndRun<TForm13>(Form13, *db, [&](TForm13* w) {
        stripText = testsupport::child<QLabel>(w, "Label1")->text();
        appraisalsBelow = w->appraisalsBelowCount();
        appraisalsAbove = w->appraisalsAboveCount();
        nutrientRows = w->nutrientRowCount();
    });
    QVERIFY(result != -1); // it closed itself
    QVERIFY(!Form13);
    QCOMPARE(analysisField(*db, QStringLiteral("srl"), 1), 519.0);
    QCOMPARE(analysisField(*db, QStringLiteral("dris"), 1), 24.71);

    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QVERIFY(QFile::exists(QStringLiteral("lsbmp1.bmp")));
    QCOMPARE(stripText, QStringLiteral("请稍等，正在处理......"));
    QCOMPARE(appraisalsBelow, 1); // energy at 24.71 %
    QCOMPARE(appraisalsAbove, 0);
    QCOMPARE(nutrientRows, 14);
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun& run = ReportRunner::recorded().first();
    QCOMPARE(run.project, project);
    QCOMPARE(run.printJobTitle, QStringLiteral("营养分析"));
    QCOMPARE(run.parameters, (QMap<QString, QString>{{QStringLiteral("days"), QStringLiteral("2")}}));
    QCOMPARE(run.connections,
             (QStringList{QStringLiteral("RvDataSetConnection1"), QStringLiteral("RvDataSetConnection2"),
                          QStringLiteral("RvDataSetConnection3"), QStringLiteral("RvDataSetConnection4"),
                          QStringLiteral("RvDataSetConnection5"), QStringLiteral("RvDataSetConnection6"),
                          QStringLiteral("RvDataSetConnection7"), QStringLiteral("RvDataSetConnection8")}));
    QVERIFY2(run.text.contains(QStringLiteral("统计天数 2 天")), qPrintable(run.text));
    // Every entry was counted: no list of left-out entries, and the strip kept its words.
    QVERIFY(!run.text.contains(QStringLiteral("未计入的条目")));
    // The delivered layout prints what the analysis stored.
    QVERIFY2(run.text.contains(QStringLiteral("519")), qPrintable(run.text));
    // Energy in whole kcal and its percent of the reference whole (24.71 % prints 25).
    QVERIFY2(run.text.contains(QStringLiteral("能量\tkcal\t519\t2100\t-1581\t25\t")), qPrintable(run.text));
}

void TestAnalysisWindows::reportFollowsTheStoredStage_data() {
    QTest::addColumn<QVariant>("stage");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("milk");
    QTest::newRow("育龄") << QVariant(QStringLiteral("育龄")) << QStringLiteral("膳食营养分析报告")
                          << QStringLiteral("育龄女性 · 统计天数 1 天") << false;
    QTest::newRow("孕妇") << QVariant(QStringLiteral("孕妇")) << QStringLiteral("孕期膳食营养分析报告")
                          << QStringLiteral("孕妇 · 统计天数 1 天") << false;
    QTest::newRow("乳母") << QVariant(QStringLiteral("乳母")) << QStringLiteral("哺乳期膳食营养分析报告")
                          << QStringLiteral("乳母 · 统计天数 1 天") << true;
    QTest::newRow("stage NULL") << QVariant() << QStringLiteral("膳食营养分析报告")
                                << QStringLiteral("生理阶段未填写 · 统计天数 1 天") << false;
    QTest::newRow("another stored word")
        << QVariant(QStringLiteral("其他")) << QStringLiteral("膳食营养分析报告")
        << QStringLiteral("其他 · 统计天数 1 天") << false;
}

void TestAnalysisWindows::reportFollowsTheStoredStage() {
    QFETCH(QVariant, stage);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(bool, milk);
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects(kAnalysisProjects);
    auto db = fixture.open();
    setStage(*db, stage);
    if (stage.toString() == QStringLiteral("育龄"))
        run(*db, QStringLiteral("update personinf set name='王芳'"));
    addDay(*db, 1);
    addEntry(*db, 1, kRice, 150);
    // Only energy has a reference, and it is far below it: its advice is the only one.
    setAllReferences(*db, 0);
    setReference(*db, 1, 2100);

    QVERIFY(openAndRun<TForm13>(Form13, *db) != -1);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun& run = ReportRunner::recorded().first();
    QCOMPARE(run.title, title);
    QVERIFY2(run.text.contains(subtitle), qPrintable(run.text));
    // The running header: the title, her name when there is one, her stage as stored
    // when there is one, and the date.
    const QString name = stage.toString() == QStringLiteral("育龄") ? QStringLiteral("王芳") : QString();
    QStringList parts{title};
    if (!name.isEmpty())
        parts << name;
    if (!stage.toString().isEmpty())
        parts << stage.toString();
    parts << common::today().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(run.header, parts.join(QStringLiteral(" · ")));
    QVERIFY2(run.text.contains(QStringLiteral("能量长期不够")), qPrintable(run.text));
    // The energy advice speaks of breast-feeding only to a lactating mother.
    QCOMPARE(run.text.contains(QStringLiteral("哺乳期")), milk);
    QCOMPARE(run.text.contains(QStringLiteral("乳汁")), milk);
}

void TestAnalysisWindows::reportPrintsTheHandFigures_data() {
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("project");
    QTest::newRow("育龄") << QStringLiteral("育龄") << QString() << QStringLiteral("yyfx.rav");
    QTest::newRow("孕妇 中期") << QStringLiteral("孕妇") << QStringLiteral("中期")
                               << QStringLiteral("yyfx_yf.rav");
    QTest::newRow("乳母") << QStringLiteral("乳母") << QString() << QStringLiteral("yyfx_rm.rav");
}

// Two days of food and an empty one, worked out by hand from the fixture's food table:
// the analysis and the summary print the figures a dietitian gets with her calculator,
// rounded half up at the printed precision.
void TestAnalysisWindows::reportPrintsTheHandFigures() {
    QFETCH(QString, stage);
    QFETCH(QString, period);
    QFETCH(QString, project);
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects(kAnalysisProjects + QStringList{QStringLiteral("sumrep.rav")});
    auto db = fixture.open();
    run(*db, QStringLiteral("update personinf set name='李娜', csjd=:s, yq_jd=:p"),
        {{QStringLiteral("s"), stage}, {QStringLiteral("p"), period}});
    // Per 100 g: rice 346 kcal, protein 7.9 g, fat 0.9 g, B1 0.15 mg; egg 139 kcal, 13.1 g,
    // 8.6 g, 0.09 mg; apple 53 kcal, 0.4 g, 0.2 g, 0.02 mg.
    // Rice 150 g + egg 50 g on day 1, apple 200 g on day 3, day 2 empty: divided by 2.
    //   energy  (519 + 69.5 + 106) / 2   = 347.25 kcal
    //   protein (11.85 + 6.55 + 0.8) / 2 = 9.6 g
    //   fat     (1.35 + 4.3 + 0.4) / 2   = 3.025, kept as 3.02 g
    //   B1      (0.225 + 0.045 + 0.04) / 2 = 0.155, kept as 0.15 mg
    addDay(*db, 1);
    addDay(*db, 2);
    addDay(*db, 3);
    addEntry(*db, 1, kRice, 150);
    addEntry(*db, 1, QStringLiteral("鸡蛋（代表值）"), 50);
    addEntry(*db, 3, QStringLiteral("苹果（代表值）"), 200);
    setAllReferences(*db, 0);
    setReference(*db, 1, 347.6); // 347.25 - 347.6 = -0.35: no difference at whole kcal
    setReference(*db, 2, 80);
    setReference(*db, 3, 58.33);
    setReference(*db, 8, 1.5);

    QVERIFY(openAndRun<TForm13>(Form13, *db) != -1);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun analysed = ReportRunner::recorded().first();
    QCOMPARE(analysed.project, project);
    QCOMPARE(analysisField(*db, QStringLiteral("srl"), 8), 0.15);
    QCOMPARE(analysisField(*db, QStringLiteral("cz"), 8), -1.35);
    QVERIFY2(analysed.text.contains(QStringLiteral("统计天数 2 天")), qPrintable(analysed.text));
    QVERIFY2(analysed.text.contains(QStringLiteral("第 2 天无记录，未计入")), qPrintable(analysed.text));
    // name, unit, mean, reference, difference, percent, UL, appraisal
    for (const QString& line : {QStringLiteral("能量\tkcal\t347\t347.6\t0\t100\t—\t适宜"),
                                QStringLiteral("蛋白质\tg\t9.6\t80.0\t-70.4\t12\t—\t▼ 偏低"),
                                QStringLiteral("脂肪\tg\t3.0\t58.3\t-55.3\t5\t—\t▼ 偏低"),
                                QStringLiteral("维生素B1\tmg\t0.2\t1.5\t-1.4\t10\t—\t▼ 偏低")})
        QVERIFY2(analysed.text.contains(line), qPrintable(line + QLatin1Char('\n') + analysed.text));

    // The summary: each entry's amounts and the daily means at the same precision.
    ReportRunner::clearRecord();
    QVERIFY(openAndRun<TForm14>(Form14, *db) != -1);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const QString summary = ReportRunner::recorded().first().text;
    // food, weight, energy, carbohydrate, fat, protein, A, E, B1
    for (const QString& line : {kRice + QStringLiteral("\t150.0\t519\t115.8\t1.4\t11.9\t0\t1\t0.2\t"),
                                QStringLiteral("鸡蛋（代表值）\t50.0\t70\t1.2\t4.3\t6.6\t128\t1\t0.0\t"),
                                QStringLiteral("日均（2 天）\t\t347\t72.2\t3.0\t9.6\t72\t1\t0.2\t")})
        QVERIFY2(summary.contains(line), qPrintable(line + QLatin1Char('\n') + summary));
}

void TestAnalysisWindows::reportShowsEnergyByMeal_data() {
    analysisRunsReportOfTheStage_data();
}

// Each meal's share of the day's energy beside the recommended share; the snack counted
// with the meal before it; a day without entries is not a divisor.
void TestAnalysisWindows::reportShowsEnergyByMeal() {
    QFETCH(QVariant, stage);
    QFETCH(QString, project);
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects(kAnalysisProjects);
    auto db = fixture.open();
    setStage(*db, stage);
    addDay(*db, 1);
    addDay(*db, 2);
    // Rice, 346 kcal per 100 g: 346 + 173 at breakfast and after it, 692 at lunch, 519 at
    // supper, of 1730: 30 %, 40 %, 30 %.
    const std::pair<int, int> entries[] = {{1, 100}, {2, 50}, {3, 200}, {5, 150}};
    for (const auto& [meal, grams] : entries)
        run(*db, QStringLiteral("insert into foodcheck (tc, swname, zl, cc) values (1, :n, :z, :m)"),
            {{QStringLiteral("n"), kRice}, {QStringLiteral("z"), grams}, {QStringLiteral("m"), meal}});
    const int result = openAndRun<TForm13>(Form13, *db, [](TForm13*) {});
    QVERIFY(result != -1);
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun& report = ReportRunner::recorded().first();
    QCOMPARE(report.project, project);
    QVERIFY2(report.text.contains(QStringLiteral("各餐能量分配")), qPrintable(report.text));
    QVERIFY2(report.text.contains(QStringLiteral("为 1 天的平均")), qPrintable(report.text));
    for (const QString& line : {QStringLiteral("早餐（含早加餐）\t30.0 %\t25～30 %\t适宜"),
                                QStringLiteral("午餐（含午加餐）\t40.0 %\t30～40 %\t适宜"),
                                QStringLiteral("晚餐（含晚加餐）\t30.0 %\t30～35 %\t适宜")})
        QVERIFY2(report.text.contains(line), qPrintable(line + QLatin1Char('\n') + report.text));
    QVERIFY(!report.text.contains(QStringLiteral("未注明")));
}

void TestAnalysisWindows::uncountedEntriesAreNeverSilent() {
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects(kAnalysisProjects);
    auto db = fixture.open();
    setStage(*db, QStringLiteral("育龄"));
    addDay(*db, 1);
    addDay(*db, 2);
    addEntry(*db, 1, kRice, 150);
    addEntry(*db, 2, QStringLiteral("苹果（代表值）"), 120.5);
    addEntry(*db, 1, QStringLiteral("xyz"), 80);
    run(*db, QStringLiteral("delete from Foodnurti where foodname='苹果（代表值）'"));

    QString stripText;
    int listed = -1;
    QVERIFY(openAndRun<TForm13>(Form13, *db, [&](TForm13* w) {
                stripText = testsupport::child<QLabel>(w, "Label1")->text();
                listed = w->leftOutCount();
            }) != -1);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    // The strip said how many were left out, in words that fit on it.
    QCOMPARE(stripText, TForm13::uncountedText(2));
    QVERIFY(stripText.contains(QStringLiteral("2")));
    TForm13 unshown(nullptr, *db); // that strip is gone: measure with another one's font
    QVERIFY(testsupport::child<QLabel>(unshown, "Label1")
                ->fontMetrics()
                .horizontalAdvance(TForm13::uncountedText(999)) <= unshown.width());
    QCOMPARE(listed, 2);

    // The report lists them by day, name and weight under their heading.
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const QString text = ReportRunner::recorded().first().text;
    const qsizetype heading = text.indexOf(QStringLiteral("未计入的条目"));
    QVERIFY2(heading >= 0, qPrintable(text));
    const QString list = text.mid(heading);
    const qsizetype first = list.indexOf(QStringLiteral("第 1 天\txyz\t80"));
    const qsizetype second = list.indexOf(QStringLiteral("第 2 天\t苹果（代表值）\t120.5"));
    QVERIFY2(first > 0 && second > first, qPrintable(list));
    QVERIFY2(list.contains(QStringLiteral("以下 2 条")), qPrintable(list));
    // And the table of means says at once that something was left out.
    const qsizetype note = text.indexOf(QStringLiteral("另有 2 条记录的食物在食物成分表中找不到"));
    QVERIFY2(note > 0 && note < text.indexOf(QStringLiteral("三大产能营养素供能比例")), qPrintable(text));
}

void TestAnalysisWindows::noDaysShowsMessageAndWritesNothing() {
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects(kAnalysisProjects);
    auto db = fixture.open();
    addEntry(*db, 1, kRice, 150); // its day was deleted
    run(*db, QStringLiteral("update lsyysfx set srl=11, cz=22, dris=33"));
    const QString before = analysisSnapshot(*db);

    QVERIFY(openAndRun<TForm13>(Form13, *db) != -1);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().title, QStringLiteral("提示"));
    QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("没有天次")));
    QCOMPARE(analysisSnapshot(*db), before);
    QVERIFY(!QFile::exists(QStringLiteral("lsbmp1.bmp")));
    QVERIFY(ReportRunner::recorded().isEmpty());
}

void TestAnalysisWindows::comparisonFailureShowsDataErrorAndGoesOn() {
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects(kAnalysisProjects);
    auto db = fixture.open();
    addDay(*db, 1);
    addEntry(*db, 1, kRice, 150);
    setAllReferences(*db, 100);
    run(*db, QStringLiteral("update lsyysfx set cz=-1, dris=-2"));
    run(*db, QStringLiteral("create trigger refuse_cz before update of cz on lsyysfx "
                            "begin select raise(abort, 'cz refused'); end"));

    QVERIFY(openAndRun<TForm13>(Form13, *db) != -1);
    QVERIFY(!MessageBox::shown().isEmpty());
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("数据出错！"));
    QCOMPARE(MessageBox::shown().first().title, QStringLiteral("提示"));
    // It went on: the means and the split are stored, the comparison kept.
    QCOMPARE(analysisField(*db, QStringLiteral("srl"), 1), 519.0);
    QCOMPARE(analysisField(*db, QStringLiteral("dris"), 1), -2.0);
    QVERIFY(share(*db, 3) > 80);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(ReportRunner::recorded().size(), 1);
}

void TestAnalysisWindows::failureClosesTheStrip_data() {
    QTest::addColumn<bool>("withProjects");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("stored");
    QTest::newRow("no report project") << false << QString() << true;
    QTest::newRow("the store refuses a mean")
        << true
        << QStringLiteral("create trigger refuse before update of srl on lsyysfx when new.id = 9 "
                          "begin select raise(abort, 'refused'); end")
        << false;
}

void TestAnalysisWindows::failureClosesTheStrip() {
    QFETCH(bool, withProjects);
    QFETCH(QString, trigger);
    QFETCH(bool, stored);
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    if (withProjects)
        writeProjects(kAnalysisProjects);
    auto db = fixture.open();
    addDay(*db, 1);
    addEntry(*db, 1, kRice, 150);
    if (!trigger.isEmpty())
        run(*db, trigger);

    QVERIFY(openAndRun<TForm13>(Form13, *db) != -1); // closed itself after the error box
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Error);
    QVERIFY(ReportRunner::recorded().isEmpty());
    QCOMPARE(analysisField(*db, QStringLiteral("srl"), 1), stored ? 519.0 : 0.0);
    if (!withProjects)
        QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("yyfx_rm.rav")));
}

void TestAnalysisWindows::summaryRunsItsReport_data() {
    QTest::addColumn<int>("entries");
    QTest::newRow("empty record") << 0;
    QTest::newRow("two entries") << 2;
}

void TestAnalysisWindows::summaryRunsItsReport() {
    QFETCH(int, entries);
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects({QStringLiteral("sumrep.rav")});
    auto db = fixture.open();
    addDay(*db, 1);
    for (int i = 0; i < entries; ++i)
        addEntry(*db, 1, kRice, 100 + i);
    const QString before = analysisSnapshot(*db);

    int rows = -1;
    QVERIFY(openAndRun<TForm14>(Form14, *db, [&](TForm14* w) { rows = w->intakeRowCount(); }) != -1);
    QVERIFY(!Form14);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(rows, entries);
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun& run = ReportRunner::recorded().first();
    QCOMPARE(run.project, QStringLiteral("sumrep.rav"));
    QCOMPARE(run.printJobTitle, QStringLiteral("体质测试报告"));
    QVERIFY(run.parameters.isEmpty());
    QCOMPARE(run.connections,
             (QStringList{QStringLiteral("RvDataSetConnection1"), QStringLiteral("RvDataSetConnection2"),
                          QStringLiteral("RvDataSetConnection3"), QStringLiteral("RvDataSetConnection4")}));
    // 导出CSV: a byte-order mark, the Chinese header with units, one line per entry.
    QVERIFY(run.previewActions.contains(QStringLiteral("导出CSV")));
    const QByteArray csv = run.exports.value(QStringLiteral("导出CSV"));
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + entries);
    QCOMPARE(lines.first(), analysis::summaryCsvHeaders().join(QLatin1Char(',')));
    if (entries > 0)
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("1,") + kRice + QStringLiteral(",100,")),
                 qPrintable(lines.at(1)));
    QCOMPARE(analysisSnapshot(*db), before); // it writes nothing
}

void TestAnalysisWindows::summaryWithoutItsProjectCloses() {
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    auto db = fixture.open();
    QVERIFY(openAndRun<TForm14>(Form14, *db) != -1);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Error);
    QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("sumrep.rav")));
    QVERIFY(ReportRunner::recorded().isEmpty());
}

void TestAnalysisWindows::summaryDaysAndEmptyAmounts() {
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects({QStringLiteral("sumrep.rav")});
    auto db = fixture.open();
    addFood(*db, QStringLiteral("只知能量"), {{QStringLiteral("energy"), 100.0}});
    addDay(*db, 1);
    addDay(*db, 2);
    addEntry(*db, 1, QStringLiteral("只知能量"), 50);
    addEntry(*db, 2, kRice, 100);
    addEntry(*db, 2, QStringLiteral("已删除的食物"), 30);

    QVERIFY(openAndRun<TForm14>(Form14, *db) != -1);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun& run = ReportRunner::recorded().first();
    const QStringList lines = run.text.split(QLatin1Char('\n'));
    auto lineStarting = [&](const QString& start, int from = 0) {
        for (int i = from; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return i;
        return -1;
    };
    // An amount the food table lacks is "—" in its cell, and the day total is that of
    // the known amounts, the unknown ones counted as 0 as the note says.
    const int row = lineStarting(QStringLiteral("只知能量\t"));
    QVERIFY2(row >= 0, qPrintable(run.text));
    const QStringList cells = lines[row].split(QLatin1Char('\t'));
    // Grams with one decimal, energy in whole kcal.
    QCOMPARE(cells.size(), 16);
    QCOMPARE(cells[1], QStringLiteral("50.0"));
    QCOMPARE(cells[2], QStringLiteral("50"));
    for (int c = 3; c < 16; ++c)
        QCOMPARE(cells[c], QStringLiteral("—"));
    const int total = lineStarting(QStringLiteral("本日合计\t"), row);
    QVERIFY(total > row);
    QCOMPARE(lines[total].split(QLatin1Char('\t')).mid(1, 3),
             (QStringList{QStringLiteral("50.0"), QStringLiteral("50"), QStringLiteral("0.0")}));
    QVERIFY(run.text.contains(QStringLiteral("“—”表示食物成分表中没有这一项的数值，合计中按 0 计")));
    // Each day's table holds its day in the head that repeats on every page.
    QVERIFY2(run.html.contains(
                 QStringLiteral("<thead><tr><th class=\"dayhead\" colspan=\"16\" align=\"left\">第 1 天")),
             qPrintable(run.html));
    QVERIFY(run.html.contains(
        QStringLiteral("<thead><tr><th class=\"dayhead\" colspan=\"16\" align=\"left\">第 2 天")));
    // The entry it cannot price is listed, not dropped.
    const int heading = lineStarting(QStringLiteral("未计入的条目"));
    QVERIFY2(heading > total, qPrintable(run.text));
    QVERIFY(lineStarting(QStringLiteral("第 2 天\t已删除的食物\t30"), heading) > heading);
}

void TestAnalysisWindows::summaryDayNeverAloneAtPageFoot() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    FixtureStore fixture;
    WorkFolder folder(fixture.dir());
    writeProjects({QStringLiteral("sumrep.rav")});
    auto db = fixture.open();
    // Days of 1 to 11 entries, so that the page breaks fall at every place of a day.
    const QStringList foods{kRice, QStringLiteral("大白菜（代表值）"), QStringLiteral("豆腐（代表值）")};
    {
        store::Transaction writing(*db);
        for (int day = 1; day <= 45; ++day) {
            addDay(*db, day);
            for (int i = 0; i <= (day * 7) % 11; ++i)
                addEntry(*db, day, foods[i % foods.size()], 100 * day + i);
        }
        writing.commit();
    }
    const QString pdfFolder = QDir(fixture.dir()).filePath(QStringLiteral("pdf"));
    QVERIFY(QDir().mkpath(pdfFolder));
    ReportRunner::setRecording(true, pdfFolder);
    const int result = openAndRun<TForm14>(Form14, *db);
    ReportRunner::setRecording(true);
    QVERIFY(result != -1);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun& run = ReportRunner::recorded().first();
    QVERIFY(run.pageCount > 3);

    // The text layer may drop the spaces around the number and map some characters to
    // look-alikes: match on what stays.
    static const QRegularExpression dayHead(QStringLiteral(R"(^\s*第\s*(\d+)\s*天\s*$)"));
    static const QRegularExpression entryRow(QStringLiteral(R"(^\s*\S+（代表值）\s+(\d+)\s)"));
    for (int page = 1; page <= run.pageCount; ++page) {
        QProcess text;
        text.start(pdftotext,
                   {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), run.pdfPath, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'));
        // The page's own lines, without the running header and the footer.
        lines.removeIf([](const QString& l) {
            return l.trimmed().isEmpty() || l.contains(QStringLiteral("膳食记录营养素明细")) ||
                   l.contains(QStringLiteral("打印日期")) || l.contains(QStringLiteral(" 页"));
        });
        QVERIFY2(!lines.isEmpty(), qPrintable(QStringLiteral("page %1 is empty").arg(page)));
        // A page that goes on with a day's entries says first which day they belong to,
        // and the day of every entry is the last day named above it.
        int day = -1;
        for (const QString& line : lines) {
            const auto head = dayHead.match(line);
            if (head.hasMatch())
                day = head.captured(1).toInt();
            const auto entry = entryRow.match(line);
            if (entry.hasMatch()) {
                QVERIFY2(
                    day > 0,
                    qPrintable(QStringLiteral("page %1: an entry before its day: %2").arg(page).arg(line)));
                // Weights are 100 × day + a few grams: the weight tells the day.
                QCOMPARE(entry.captured(1).toInt() / 100, day);
            }
        }
        // The page never ends with a day's heading or its column titles.
        const QString last = lines.last();
        QVERIFY2(!dayHead.match(last).hasMatch() && !last.contains(QStringLiteral("物名称")) &&
                     !last.trimmed().startsWith(QLatin1Char('g')),
                 qPrintable(QStringLiteral("page %1 ends with: %2").arg(page).arg(last)));
    }
}

void TestAnalysisWindows::proteinRangeIsTheSameEverywhere_data() {
    QTest::addColumn<QString>("file");
    for (const QString& project : kAnalysisProjects)
        QTest::newRow(qPrintable(project)) << QStringLiteral("data/reports/") + project;
    QTest::newRow("膳食营养状况评价") << QStringLiteral("data/recipes/24_膳食营养状况评价.txt");
}

void TestAnalysisWindows::proteinRangeIsTheSameEverywhere() {
    QFETCH(QString, file);
    QFile source(testsupport::sourcePath(file));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll());
    // "蛋白质 10 %～20 %" or "蛋白质占 10%～20%": the advised share of energy from protein.
    static const QRegularExpression range(QStringLiteral(R"(蛋白质占?\s*(\d+)\s*%\s*～\s*(\d+)\s*%)"));
    const QRegularExpressionMatch m = range.match(text);
    QVERIFY2(m.hasMatch(), qPrintable(file));
    QCOMPARE(m.captured(1) + QLatin1Char('-') + m.captured(2), QStringLiteral("10-20"));
    QVERIFY(!range.match(text, m.capturedEnd()).hasMatch()); // said once
}

QTEST_MAIN(TestAnalysisWindows)
#include "test_analysis_windows.moc"
