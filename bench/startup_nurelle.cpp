// Start-up of the application up to its main window on screen, splash skipped; the
// process then leaves. Timed as a whole process against startup_minimal.
#include "gui/application.h"

int main(int argc, char** argv) {
    gui::Application app(argc, argv);
    return gui::run(app, {.showSplash = false, .quitWhenShown = true});
}
