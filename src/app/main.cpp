#include "common/command_line.h"
#include "gui/application.h"

int main(int argc, char** argv) {
    bool quitWhenShown = false;
    if (const auto code = common::handleCommandLine(argc, argv, &quitWhenShown))
        return *code;
    gui::Application app(argc, argv);
    return gui::run(app, {.showSplash = !quitWhenShown, .quitWhenShown = quitWhenShown});
}
