// Times the analysis report rendered to a PDF from a filled store (template, layout and
// the PDF file, as the test path and "导出PDF" write it) and the energy pie picture.
//   bench_reports <store> <report projects folder> [runs]
#include "report_samples.h"

#include "common/config.h"
#include "reports/charts.h"
#include "reports/report_runner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// CPU time of this thread: on a machine shared with builds the wall clock also counts
// the time other programs held the cores.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_reports <store> <report projects folder> [runs]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    QTemporaryDir work;
    const QString storeCopy = QDir(work.path()).filePath(QStringLiteral("yfdb.dbz"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), storeCopy))
        return 1;
    QFile::setPermissions(storeCopy, QFile::ReadOwner | QFile::WriteOwner);
    const QDir projects(QString::fromLocal8Bit(argv[2]));
    for (const QString& f : projects.entryList({QStringLiteral("*.rav")}))
        QFile::copy(projects.filePath(f), QDir(work.path()).filePath(f));
    QDir::setCurrent(work.path());

    store::Database db(storeCopy, common::Config::defaultValue(common::Config::Key::StorePassword));
    samples::fillDiet(db, 7, samples::deliveredFoods());
    samples::fillProfile(db, samples::Stage::Pregnant);
    samples::fillAnalysis(db);
    reports::ReportRunner::setRecording(true, QDir(work.path()).filePath(QStringLiteral("pdf")));

    std::vector<double> report, reportCpu, pie, pieCpu;
    QElapsedTimer t;
    for (int i = 0; i <= runs; ++i) { // run 0 warms fonts and caches and is not counted
        t.start();
        double c = cpuMs();
        reports::saveEnergyPie(db);
        const double p = t.nsecsElapsed() / 1e6, pc = cpuMs() - c;
        t.start();
        c = cpuMs();
        samples::runAnalysisReport(db, samples::Stage::Pregnant); // writes the pie again, then the PDF
        const double r = t.nsecsElapsed() / 1e6, rc = cpuMs() - c;
        reports::ReportRunner::clearRecord();
        if (i > 0) {
            pie.push_back(p);
            pieCpu.push_back(pc);
            report.push_back(r);
            reportCpu.push_back(rc);
        }
    }
    std::printf(
        "analysis report (yyfx_yf.rav, 3 pages) to PDF, with its queries and pie: median %.1f ms wall, "
        "%.1f ms CPU (goal < 300 ms; %d runs)\n",
        median(report), median(reportCpu), runs);
    std::printf("energy pie lsbmp1.bmp written: median %.1f ms wall, %.1f ms CPU (goal < 50 ms; %d runs)\n",
                median(pie), median(pieCpu), runs);
    // One row per goal for bench/run.sh's table: what, ours, yardstick, ratio, goal, verdict.
    const auto row = [](const char* what, double ms, double goal) {
        std::printf("bench-row:\t%s\t%.1f ms\t-\t-\t< %.0f ms\t%s\n", what, ms, goal,
                    ms < goal ? "met" : "not met");
    };
    row("analysis report to PDF (yyfx_yf.rav, 3 pages, wall)", median(report), 300);
    row("energy pie picture written (wall)", median(pie), 50);
    return 0;
}
