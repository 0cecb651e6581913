#include "common/command_line.h"
#include "gui/application.h"

int main(int argc, char** argv) {
    bool quitWhenStarted = false;
    QString store;
    if (const auto code = common::handleCommandLine(argc, argv, &quitWhenStarted, &store))
        return *code;
    gui::Application app(argc, argv);
    return gui::run(app,
                    {.showSplash = !quitWhenStarted, .quitWhenStarted = quitWhenStarted, .store = store});
}
