// Draws the recommended recipe sheets as the JPEG pictures that the recipe window shows:
//   render_sheets --foods <foodnurti.tsv> --out <folder> <sheet.txt>...
// Each picture is 675 x 456 and named after the sheet's title. A menu's foods must be in
// the food table. A sheet whose text would run off its picture fails the build, naming the
// sheet, rather than shipping a picture with text cut off.
#include "diet/recipe_sheet.h"
#include "layout.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QSet>

#include <cstdio>

namespace {
void fail(const QString& message) {
    std::fprintf(stderr, "render_sheets: %s\n", qPrintable(message));
}
} // namespace

int main(int argc, char** argv) {
    // A build step never opens a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString foodsPath, outDir;
    QStringList sources;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--foods") && i + 1 < args.size())
            foodsPath = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            outDir = args[++i];
        else
            sources << args[i];
    }
    if (foodsPath.isEmpty() || outDir.isEmpty() || sources.isEmpty()) {
        fail(QStringLiteral("usage: render_sheets --foods <foodnurti.tsv> --out <folder> <sheet.txt>..."));
        return 2;
    }
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC"))) {
        fail(QStringLiteral("the font Noto Sans CJK SC is not installed (Debian package fonts-noto-cjk)"));
        return 1;
    }
    if (!QDir().mkpath(outDir)) {
        fail(QStringLiteral("cannot make the folder %1").arg(outDir));
        return 1;
    }
    try {
        const sheets::FoodTable foods = sheets::readFoodTable(foodsPath);
        QSet<QString> titles;
        for (const QString& source : sources) {
            const sheets::Sheet sheet = sheets::readSheet(source);
            if (titles.contains(sheet.title))
                throw sheets::SheetError(source + QStringLiteral(": 标题“%1”重复").arg(sheet.title));
            titles.insert(sheet.title);
            sheets::FoodValues day;
            if (sheet.isMenu())
                day = sheets::menuDay(sheet, foods);
            const sheets::Layout layout = sheets::layoutSheet(sheet, sheet.isMenu() ? &day : nullptr);
            const QStringList problems = sheets::checkLayout(layout);
            if (!problems.isEmpty())
                throw sheets::SheetError(source + QStringLiteral(": ") + problems.join(QStringLiteral("；")));
            const QString file = QDir(outDir).filePath(sheet.title + QStringLiteral(".jpg"));
            if (!sheets::renderLayout(layout).save(file, "JPG", 92))
                throw sheets::SheetError(QStringLiteral("cannot write %1").arg(file));
            if (sheet.isMenu())
                std::printf("%s: %d px, %d columns, %.0f kcal\n", qPrintable(sheet.title), layout.pixelSize,
                            layout.columns, day.energy);
            else
                std::printf("%s: %d px, %d columns\n", qPrintable(sheet.title), layout.pixelSize,
                            layout.columns);
        }
    } catch (const sheets::SheetError& e) {
        fail(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
