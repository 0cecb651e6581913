#include "gui/application.h"

#include "common/config.h"
#include "common/paths.h"
#include "gui/error_guard.h"
#include "gui/shell/main_window.h"
#include "gui/shell/splash_window.h"
#include "gui/theme.h"
#include "store/error.h"

#include <QDir>
#include <QTimer>

namespace gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const store::Error& e) {
        showStoreError(nullptr, e);
    } catch (const std::exception& e) {
        showError(nullptr, e);
    }
    return false;
}

int run(Application& app, const StartOptions& options) {
    theme::apply(app);
    // Chart pictures are written to and read from the current directory, the user's data
    // folder (the executable's folder when portable); report projects are looked up there
    // first and then among the installed data.
    QDir::setCurrent(common::prepareUserFolders());

    // The title goes on before the first window is made, so that the task bar and the
    // window class of every window, the splash's included, carry it. The application name,
    // not the display name: Qt would append a display name to every window's caption, and
    // captions are fixed texts.
    const common::Config config = common::Config::load();
    QApplication::setApplicationName(config.value(common::Config::Key::ApplicationTitle));

    if (options.showSplash) {
        auto* splash = new TForm5;
        Form5 = splash;
        const int result = splash->exec();
        splash->hide();
        Form5 = nullptr;
        splash->deleteLater(); // freed once pending messages are handled
        if (result != QDialog::Accepted)
            return 0;
    }

    TForm1 mainWindow(config);
    Form1 = &mainWindow;
    mainWindow.show();
    QTimer::singleShot(0, &mainWindow, &TForm1::startUpChecks);
    if (options.quitWhenShown)
        QTimer::singleShot(0, &app, [] { QApplication::exit(0); });
    const int code = QApplication::exec();
    Form1 = nullptr;
    return code;
}

} // namespace gui
