// Every window of the catalogue as it opens, saved as a picture for a person to look at:
//   window_gallery <output folder>
// Not part of CTest; run under Xvfb with QT_QPA_PLATFORM=xcb (tests/smoke/gallery.sh).

#include "fixture_store.h"
#include "window_catalogue.h"

#include "common/clock.h"
#include "gui/message_box.h"
#include "gui/window_opener.h"
#include "reports/report_runner.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_gallery <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    gui::MessageBox::setRecording(true);
    reports::ReportRunner::setRecording(true);
    gui::setModalHook([](QDialog*) { return int(QDialog::Rejected); });
    common::setTodayOverride(QDate(2026, 12, 16));
    int failed = 0;
    const QList<reliability::WindowEntry> list = reliability::windowCatalogue();
    for (const reliability::WindowEntry& entry : list) {
        testsupport::FixtureStore fixture;
        QDir::setCurrent(fixture.dir());
        reliability::prepareWindowFolder(fixture.dir());
        auto db = fixture.open();
        QWidget opener;
        QPointer<QWidget> window = entry.make(*db, &opener);
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) {
            std::printf("not shown: %s\n", entry.name);
            ++failed;
            continue;
        }
        QTest::qWait(150);
        if (!window) {
            std::printf("closed itself: %s\n", entry.name);
            continue;
        }
        const QString file = out.filePath(QString::fromLatin1(entry.name).section(QLatin1Char(' '), 0, 0) +
                                          QStringLiteral(".png"));
        const bool saved = window->grab().save(file);
        std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
        failed += saved ? 0 : 1;
        delete window.data();
    }
    return failed == 0 ? 0 : 1;
}
