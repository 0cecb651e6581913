// Renders every report from a copy of a filled store to PDF, for looking at the pages:
//   report_pages <store> <project folder> <output folder> [<preview picture>]
// The store is copied and filled (profile, analysis, a week of meals); the reports and
// charts are written in the output folder. With a picture file, the 孕妇 physique report
// is then opened in its preview, and the screen is saved there as it opens.
#include "report_samples.h"

#include "common/config.h"
#include "reports/report_runner.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: report_pages <store> <project folder> <output folder> [<preview picture>]\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
    QDir().mkpath(out);
    const QString storeCopy = QDir(out).filePath(QStringLiteral("sample.dbz"));
    QFile::remove(storeCopy);
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), storeCopy))
        return 1;
    QFile::setPermissions(storeCopy, QFile::ReadOwner | QFile::WriteOwner);
    const QDir projects(QString::fromLocal8Bit(argv[2]));
    for (const QString& f : projects.entryList({QStringLiteral("*.rav")})) {
        QFile::remove(QDir(out).filePath(f));
        QFile::copy(projects.filePath(f), QDir(out).filePath(f));
    }
    QDir::setCurrent(out);
    store::Database db(storeCopy, common::Config::defaultValue(common::Config::Key::StorePassword));
    reports::ReportRunner::setRecording(true, out);
    try {
        samples::fillDiet(db, 7, samples::deliveredFoods());
        using samples::Stage;
        for (Stage stage : {Stage::ChildbearingAge, Stage::Pregnant, Stage::Lactating}) {
            samples::fillProfile(db, stage);
            samples::fillAnalysis(db);
            samples::runAnalysisReport(db, stage);
            samples::runPhysiqueReport(db, stage);
        }
        samples::runSummaryReport(db);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const auto& run : reports::ReportRunner::recorded()) {
        // The filled template too, to see what a layout change does to the HTML.
        QFile html(QString(run.pdfPath).replace(QStringLiteral(".pdf"), QStringLiteral(".html")));
        if (html.open(QIODevice::WriteOnly))
            html.write(run.html.toUtf8());
        std::printf("%s: %d page(s)\n", qPrintable(run.pdfPath), run.pageCount);
    }
    if (argc == 5) {
        const QString picture = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[4]));
        reports::ReportRunner::setRecording(false);
        bool saved = false;
        reports::ReportRunner::setPreviewHook([&](QDialog* preview) {
            // Let the pages render and a window manager, if any, place the window.
            QTimer::singleShot(1500, preview, [&, preview] {
                saved = preview->screen()->grabWindow(0).save(picture, "PNG");
                preview->reject();
            });
        });
        try {
            samples::fillProfile(db, samples::Stage::Pregnant);
            samples::runPhysiqueReport(db, samples::Stage::Pregnant);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        if (!saved)
            return 1;
        std::printf("%s: the preview as it opens\n", qPrintable(picture));
    }
    return 0;
}
