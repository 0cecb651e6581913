// Screenshots of the visit window and the trend over four visits of a pregnancy, and the
// trend page and a prescription written as PDF, for looking at them.
//   visit_screenshots <store> <output folder>
#include "named_child.h"

#include "common/clock.h"
#include "gui/message_box.h"
#include "gui/theme.h"
#include "gui/visits/prescription_window.h"
#include "gui/visits/visit_trend_window.h"
#include "gui/visits/visit_window.h"
#include "gui/window_opener.h"
#include "reports/report_runner.h"
#include "reports/visit_reports.h"
#include "store/database.h"
#include "store/query.h"
#include "visits/visit_store.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cstdio>

// The store given as the first argument is changed in place: rows of personinf and lsyysfx are
// overwritten, foodcheck and ts are emptied and four visits are added. A run therefore needs a
// copy whose contents may be lost.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    if (argc < 3) {
        std::fprintf(stderr, "usage: visit_screenshots <store> <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QDate today(2027, 3, 10);
    // Pinned to the date of the fourth visit, so code that asks the clock for today gets the same
    // day on every run.
    common::setTodayOverride(today);
    gui::MessageBox::setRecording(true);
    store::Database db(QString::fromLocal8Bit(argv[1]), QStringLiteral("kqmorb7.3"));
    store::Query q(db);
    q.setSql(QStringLiteral("update personinf set name='王芳', age=29, csjd='孕妇', yq_jd='中期', "
                            "mcyjrq='2026-09-20', yltz=55, high=160, hdsp='轻'"));
    q.execute();
    q.setSql(QStringLiteral("update lsyysfx set ckl=2100 where id=1; update lsyysfx set ckl=70 where id=2; "
                            "update lsyysfx set ckl=1000 where id=11; update lsyysfx set ckl=24 where id=12; "
                            "update lsyysfx set ckl=770 where id=5; update lsyysfx set ckl=100 where id=7;"));
    q.execute();
    const QStringList foods{QStringLiteral("稻米（代表值）"), QStringLiteral("鸡蛋（代表值）")};
    const QDate dates[] = {QDate(2026, 11, 20), QDate(2026, 12, 18), QDate(2027, 1, 22), QDate(2027, 3, 10)};
    const double weights[] = {55.8, 57.5, 60.2, 63.9};
    for (int v = 0; v < 4; ++v) {
        visits::Visit visit;
        visit.date = dates[v];
        visit.weightKg = weights[v];
        visit.systolic = 112 + v;
        visit.diastolic = 72;
        // Falls by 4 a visit: 118, 114, 110, 106. The anaemia flag and the second diagnosis start
        // at the third visit, where it is 110.
        visit.haemoglobin = 118 - 4 * v;
        visit.anaemia = v >= 2;
        visit.diagnosis =
            v >= 2 ? QStringLiteral("钙、铁摄入不足；轻度贫血") : QStringLiteral("膳食基本均衡");
        // The comparison counts as 0 or 1, giving 2100 for the first visit and 2200 for the other
        // three.
        visit.energyTargetKcal = 2100 + 100 * (v >= 1);
        visit.nextVisit = v < 3 ? dates[v + 1] : QDate(2027, 4, 7);
        visits::addVisit(db, visit);
        // Emptied for each visit, so both tables hold just the three days of the current visit
        // when it is closed below.
        q.setSql(QStringLiteral("delete from foodcheck; delete from ts;"));
        q.execute();
        for (int day = 1; day <= 3; ++day) {
            q.setSql(QStringLiteral("insert into ts (tsid) values (:d)"));
            q.bind(QStringLiteral("d"), day);
            q.execute();
            for (int i = 0; i < 2; ++i) {
                q.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :w)"));
                q.bind(QStringLiteral("d"), day);
                q.bind(QStringLiteral("n"), foods[i]);
                // The first food goes 220, 260, 300, 340 over the visits and the second 50, 75,
                // 100, 125.
                q.bind(QStringLiteral("w"), i == 0 ? 220 + 40 * v : 50 + 25 * v);
                q.execute();
            }
        }
        // The fourth visit stays open. Closing comes after the food rows are in, and relies on the
        // visit just added being the open one.
        if (v < 3)
            visits::closeVisit(db, visits::openVisit(db)->id);
    }

    {
        VisitWindow window(nullptr, db);
        window.resize(1100, 620);
        window.show();
        // Rows count from zero, so this selects the fourth.
        testsupport::child<QTableWidget>(&window, "VisitTable")->selectRow(3);
        // Queued layout and paint events have to run before the window is grabbed.
        QApplication::processEvents();
        window.grab().save(QDir(out).filePath(QStringLiteral("visits-window.png")));
    }
    {
        VisitTrendWindow window(nullptr, db);
        window.show();
        QApplication::processEvents();
        window.grab().save(QDir(out).filePath(QStringLiteral("visits-trend.png")));
    }
    // Recording is switched on before the trend report and the preview run, because the summary at
    // the end reads both from recorded().
    reports::ReportRunner::setRecording(true, out);
    reports::runTrendReport(nullptr, db, today);
    visits::Visit last = visits::visitList(db).last();
    PrescriptionWindow page(nullptr, db, last);
    // Widgets are found by object name, so renaming one in the window breaks this lookup. The text
    // goes in before the preview is clicked.
    testsupport::child<QPlainTextEdit>(&page, "AdviceEdit")
        ->setPlainText(
            QStringLiteral("叶酸 0.4 mg/天，持续至孕期结束\n铁剂：遵医嘱，与含钙食物间隔 2 小时服用\n"
                           "每日饮奶 300–500 ml，增加红肉和深色蔬菜"));
    testsupport::child<QPushButton>(&page, "PreviewButton")->click();
    for (const auto& run : reports::ReportRunner::recorded())
        std::printf("%s: %d page(s), missing pictures: %s\n", qPrintable(run.project), run.pageCount,
                    qPrintable(run.missingPictures.join(QLatin1Char(' '))));
    return 0;
}
