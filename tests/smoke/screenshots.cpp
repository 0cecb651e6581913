// Shows each start-up window in a real window system and saves what it looks like:
//   smoke_screenshots <output folder>
// Run by tests/smoke/run.sh under Xvfb; not part of CTest.
#include "common/config.h"
#include "gui/shell/about_window.h"
#include "gui/shell/activity_level_window.h"
#include "gui/shell/help_window.h"
#include "gui/shell/main_window.h"
#include "gui/shell/splash_window.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "named_child.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {
bool shoot(QWidget& window, const QString& file) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QTest::qWait(100);
    const bool saved = window.grab().save(file);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(file));
    return saved;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const common::Config config = common::Config::load();
    bool ok = true;

    TForm5 splash;
    testsupport::child<QTimer>(splash, "Timer1")->stop();
    ok &= shoot(splash, out.filePath(QStringLiteral("splash.png")));
    splash.hide();

    TForm1 main(config);
    ok &= shoot(main, out.filePath(QStringLiteral("main.png")));
    testsupport::child<gui::ImageButton>(main, "Image9")
        ->raiseToHover(); // what the mouse over 食谱信息管理 shows
    ok &= shoot(main, out.filePath(QStringLiteral("main-hover.png")));

    TForm9 about(&main, config);
    ok &= shoot(about, out.filePath(QStringLiteral("about.png")));
    about.hide();

    TForm2 activity(&main);
    ok &= shoot(activity, out.filePath(QStringLiteral("activity-levels.png")));
    activity.hide();

    HelpWindow help(&main);
    ok &= shoot(help, out.filePath(QStringLiteral("help.png")));
    help.hide();

    TForm1::setProcessEnd([] {}); // closing main here is not the end of a session
    return ok ? 0 : 1;
}
