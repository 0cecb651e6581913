#pragma once

#include <QApplication>

namespace gui {

// The application object. Handlers run their work through the guard of error_guard.h;
// notify() is the last line behind it, so that no failure escapes the event loop.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

struct StartOptions {
    bool showSplash = true;
    // For measuring start-up: leave the event loop once the main window is on screen.
    bool quitWhenShown = false;
};

// Start-up in its fixed order: splash, title, main window, event loop. Returns the
// process's exit code.
int run(Application& app, const StartOptions& options = {});

} // namespace gui
