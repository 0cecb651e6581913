// Start-up of the application up to its main window's first paint, splash skipped, in
// an application folder given as the argument (a copy of the delivered store in it).
// Prints when the window first painted, then when the store was open and the start-up
// backup done (see startup_probe.h), then leaves.
#include "startup_probe.h"

#include "common/paths.h"
#include "gui/application.h"
#include "gui/shell/main_window.h"

#include <QTimer>

int main(int argc, char** argv) {
    gui::Application app(argc, argv);
    if (argc > 1)
        common::setAppDirOverride(QString::fromLocal8Bit(argv[1]));
    gui::StartOptions options;
    options.showSplash = false;
    options.whenPainted = [] {
        startup_probe::print("painted");
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll] {
            if (Form1 && Form1->startUpDone()) {
                poll->stop();
                startup_probe::print("store-ready");
                QApplication::exit(0);
            }
        });
        poll->start(1);
    };
    return gui::run(app, options);
}
