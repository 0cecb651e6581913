#pragma once

#include "common/paths.h"

#include <QApplication>

#include <functional>

namespace gui {

// The application object. Handlers run their work through the guard of error_guard.h;
// notify() is the last line behind it, so that no failure escapes the event loop.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The whole application in the Chinese locale: Qt's own texts (dialog buttons, the
// details button, context menus) from its Chinese translations, month and day names,
// the week from Monday, and dates in date boxes as 2026-03-01. Called once at start by
// Application; safe to call again.
void useChineseLocale();

// The program as desktops know it: the menu entry's name (nurelle.desktop), by which task
// bars under Wayland and X11 find its icon, and the window icon from the icon theme, with
// the program's own copy when the theme has none (a portable folder, the build tree).
// Called once at start by Application.
void useDesktopIdentity();

// Report exports ask through MessageBox before they replace a file (the question is
// recorded, and answered, like every other in tests). Called once at start by Application.
void useOwnReportQuestions();

struct StartOptions {
    bool showSplash = true;
    // For measuring start-up: leave the event loop once the main window has painted.
    bool quitWhenShown = false;
    // For checking an installation: leave it once the main window has painted and the
    // start-up work (the store's open and the backup) has ended and been reported.
    bool quitWhenStarted = false;
    // Called once, right after the main window's first paint.
    std::function<void()> whenPainted;
    // A client store to work on instead of the data folder's (nurelle --store PATH).
    QString store;
};

// The box of a first installed start that could not copy the delivered store into the
// data folder.
QString firstCopyFailureText(const common::FirstCopyTrouble& trouble);

// Start-up in its fixed order: splash, title, main window, event loop. Returns the
// process's exit code.
int run(Application& app, const StartOptions& options = {});

} // namespace gui
