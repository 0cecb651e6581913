#include "diet_record.h"
#include "fixture_store.h"

#include "analysis/summary_report.h"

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
    void analysisRunsReportOfTheStage_data();
    void analysisRunsReportOfTheStage();
    void noDaysShowsMessageAndWritesNothing();
    void comparisonFailureShowsDataErrorAndGoesOn();
    void failureClosesTheStrip_data();
    void failureClosesTheStrip();
    void summaryRunsItsReport_data();
    void summaryRunsItsReport();
    void summaryWithoutItsProjectCloses();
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
    QTest::addColumn<int>("interval");
    QTest::newRow("analysis TForm13") << true << QSize(211, 19) << 1000;
    QTest::newRow("summary TForm14") << false << QSize(218, 22) << 2000;
}

void TestAnalysisWindows::stripsLookAsGiven() {
    QFETCH(bool, analysis);
    QFETCH(QSize, size);
    QFETCH(int, interval);
    FixtureStore fixture;
    auto db = fixture.open();
    QWidget opener;
    std::unique_ptr<QDialog> strip;
    QTimer* timer = nullptr;
    if (analysis) {
        auto* w = new TForm13(&opener, *db);
        timer = w->Timer1;
        strip.reset(w);
    } else {
        auto* w = new TForm14(&opener, *db);
        timer = w->Timer1;
        strip.reset(w);
    }
    QVERIFY(timer->isActive()); // enabled at creation
    QCOMPARE(timer->interval(), interval);
    timer->stop(); // this test only looks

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
    FixtureStore fixture;
    auto db = fixture.open();
    QWidget opener;
    TForm14 strip(&opener, *db);
    strip.Timer1->stop();
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QTest::keyClick(&strip, Qt::Key_Escape);
    QVERIFY(strip.isVisible());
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
    // Days 1 and 3 after day 2 was deleted: the means divide by 2, "days" is 3.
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
    const int result = openAndRun<TForm13>(Form13, *db, [&](TForm13* w) {
        appraisalsBelow = w->ADOQuery1.recordCount();
        appraisalsAbove = w->ADOQuery2.recordCount();
        nutrientRows = w->ADOTable_ts.recordCount();
    });
    QVERIFY(result != -1); // it closed itself
    QVERIFY(!Form13);
    QCOMPARE(analysisField(*db, QStringLiteral("srl"), 1), 519.0);
    QCOMPARE(analysisField(*db, QStringLiteral("dris"), 1), 24.71);

    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QVERIFY(QFile::exists(QStringLiteral("lsbmp1.bmp")));
    QCOMPARE(appraisalsBelow, 1); // energy at 24.71 %
    QCOMPARE(appraisalsAbove, 0);
    QCOMPARE(nutrientRows, 14);
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun& run = ReportRunner::recorded().first();
    QCOMPARE(run.project, project);
    QCOMPARE(run.printJobTitle, QStringLiteral("营养分析"));
    QCOMPARE(run.parameters, (QMap<QString, QString>{{QStringLiteral("days"), QStringLiteral("3")}}));
    QCOMPARE(run.connections,
             (QStringList{QStringLiteral("RvDataSetConnection1"), QStringLiteral("RvDataSetConnection2"),
                          QStringLiteral("RvDataSetConnection3"), QStringLiteral("RvDataSetConnection4")}));
    // The delivered layout prints what the analysis stored.
    QVERIFY2(run.text.contains(QStringLiteral("519")), qPrintable(run.text));
    QVERIFY2(run.text.contains(QStringLiteral("24.71")), qPrintable(run.text));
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
    QVERIFY(openAndRun<TForm14>(Form14, *db, [&](TForm14* w) { rows = w->ADOQuery1.recordCount(); }) != -1);
    QVERIFY(!Form14);
    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(errorTexts()));
    QCOMPARE(rows, entries);
    QCOMPARE(ReportRunner::recorded().size(), 1);
    const ReportRunner::RecordedRun& run = ReportRunner::recorded().first();
    QCOMPARE(run.project, QStringLiteral("sumrep.rav"));
    QCOMPARE(run.printJobTitle, QStringLiteral("体质测试报告"));
    QVERIFY(run.parameters.isEmpty());
    QCOMPARE(run.connections, QStringList{QStringLiteral("RvDataSetConnection1")});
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

QTEST_MAIN(TestAnalysisWindows)
#include "test_analysis_windows.moc"
