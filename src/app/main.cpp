#include "common/command_line.h"
#include "common/private_files.h"
#include "gui/application.h"

int main(int argc, char** argv) {
    // Before anything is read or written: private files, no dump of the records.
    common::protectProcess();
    bool quitWhenStarted = false;
    QString store;
    if (const auto code = common::handleCommandLine(argc, argv, &quitWhenStarted, &store))
        return *code;
    gui::Application app(argc, argv);
    gui::StartOptions options;
    options.showSplash = !quitWhenStarted;
    options.quitWhenStarted = quitWhenStarted;
    options.store = store;
    return gui::run(app, options);
}
