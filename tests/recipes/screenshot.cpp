// Shows the recommended recipe window in a real window system with the pictures the build
// drew and saves what it looks like:
//   recipes_screenshot <program folder holding sp/ and yfdb.dbz> <output.png> [title index]
// Run by hand under Xvfb; not part of CTest.
#include "common/config.h"
#include "common/paths.h"
#include "gui/recipes/recipe_pictures_window.h"
#include "gui/theme.h"
#include "named_child.h"
#include "store/database.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: recipes_screenshot <program folder> <output.png>\n");
        return 2;
    }
    gui::theme::apply(app);
    common::setAppDirOverride(QString::fromLocal8Bit(argv[1]));
    store::Database db(common::storePath(), common::Config::defaultValue(common::Config::Key::StorePassword));
    TForm6 window(nullptr, db);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    if (argc > 3)
        testsupport::child<QComboBox>(window, "ComboBox1")
            ->setCurrentIndex(QString::fromLocal8Bit(argv[3]).toInt());
    QTest::qWait(200);
    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[2]));
    std::printf("%s %s\n", saved ? "saved" : "FAILED", argv[2]);
    return saved ? 0 : 1;
}
