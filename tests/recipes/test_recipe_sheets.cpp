#include "fixture_store.h"

#include "diet/recipe_sheet.h"
#include "gui/recipes/recipe_pictures_window.h"
#include "gui/theme.h"
#include "layout.h"
#include "store/tsv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace sheets;

namespace {

QStringList sheetFiles() {
    QDir dir(testsupport::sourcePath(QStringLiteral("data/recipes")));
    QStringList out;
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

QString foodTablePath() {
    return testsupport::sourcePath(QStringLiteral("data/foodnurti.tsv"));
}

// The delivered food table read straight from its source: name -> energy per 100 g.
QHash<QString, double> energyByName() {
    const store::TsvTable tsv = store::readTsv(foodTablePath());
    const int name = tsv.columns.indexOf(QStringLiteral("foodname"));
    const int energy = tsv.columns.indexOf(QStringLiteral("energy"));
    QHash<QString, double> out;
    for (const auto& row : tsv.rows)
        out.insert(row.at(name).toString(), row.at(energy).toDouble());
    return out;
}

Sheet sheetTitled(const QString& title) {
    for (const QString& file : sheetFiles()) {
        Sheet s = readSheet(file);
        if (s.title == title)
            return s;
    }
    return {};
}

} // namespace

class TestRecipeSheets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oneSheetPerWindowTitle();
    void menusCanBeEnteredAndSuitTheStage_data();
    void menusCanBeEnteredAndSuitTheStage();
    void everySheetFitsItsPicture();
    void emergenciesSayFirstToSeeADoctor_data();
    void emergenciesSayFirstToSeeADoctor();
    void faultySourcesAreRefusedWithTheirLine_data();
    void faultySourcesAreRefusedWithTheirLine();
    void unknownFoodIsRefused();
    void checkFindsTextOffThePictureOrOverlapping();
    void toolDrawsPicturesNamedAfterTitles();
    void toolFailsOnTextThatDoesNotFit();
};

void TestRecipeSheets::initTestCase() {
    gui::theme::apply(*qApp);
    QVERIFY2(!sheetFiles().isEmpty(), "no sheet sources found");
}

void TestRecipeSheets::oneSheetPerWindowTitle() {
    QStringList titles;
    for (const QString& file : sheetFiles())
        titles << readSheet(file).title;
    QCOMPARE(titles.size(), TForm6::titles().size());
    QStringList expected = TForm6::titles();
    expected.sort();
    titles.sort();
    QCOMPARE(titles, expected);
}

void TestRecipeSheets::menusCanBeEnteredAndSuitTheStage_data() {
    // The band around the stage's energy reference (light to moderate activity, kcal a day)
    // within which a day's menu is plausible.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    const struct {
        const char* title;
        const char* stage;
        double low, high;
    } rows[] = {
        {"育龄妇女食谱1", "育龄", 1700, 2200},
        {"育龄妇女食谱2", "育龄", 1700, 2200},
        {"孕早期食谱（1-3个月）", "孕早期", 1700, 2200},
        {"孕中期食谱1（4-6个月）", "孕中期", 2000, 2500},
        {"孕中期食谱2（4-6个月）", "孕中期", 2000, 2500},
        {"孕后期食谱1（7-9个月）", "孕后期", 2150, 2650},
        {"孕后期食谱2（7-9个月）", "孕后期", 2150, 2650},
        {"乳母食谱1", "乳母", 2200, 2700},
        {"乳母食谱2", "乳母", 2200, 2700},
        {"乳母食谱3", "乳母", 2200, 2700},
        {"乳母食谱4", "乳母", 2200, 2700},
        {"乳母食谱5", "乳母", 2200, 2700},
    };
    for (const auto& r : rows)
        QTest::newRow(r.title) << QString::fromUtf8(r.title) << QString::fromUtf8(r.stage) << r.low << r.high;
}

void TestRecipeSheets::menusCanBeEnteredAndSuitTheStage() {
    QFETCH(QString, title);
    QFETCH(QString, stage);
    QFETCH(double, low);
    QFETCH(double, high);
    const Sheet sheet = sheetTitled(title);
    QCOMPARE(sheet.title, title);
    QCOMPARE(sheet.stage, stage);
    const QHash<QString, double> energy = energyByName();
    const QList<Entry> foods = sheet.foods();
    QVERIFY(foods.size() >= 12); // a whole day, not a snack
    double day = 0;
    for (const Entry& food : foods) {
        QVERIFY2(energy.contains(food.text), qPrintable(QStringLiteral("%1:%2 “%3” is not in the food table")
                                                            .arg(sheet.source)
                                                            .arg(food.line)
                                                            .arg(food.text)));
        QVERIFY(food.grams > 0 && food.grams <= 400);
        day += food.grams * energy.value(food.text) / 100; // as the intake analysis adds an entry
    }
    QVERIFY2(day >= low && day <= high, qPrintable(QStringLiteral("%1 kcal").arg(day)));
    // The total printed on the sheet is the same sum.
    QCOMPARE(qRound(menuDay(sheet, readFoodTable(foodTablePath())).energy), qRound(day));
    // Breakfast, lunch and dinner at least.
    QStringList headings;
    for (const Section& s : sheet.sections)
        headings << s.heading;
    for (const QString& meal : {QStringLiteral("早餐"), QStringLiteral("午餐"), QStringLiteral("晚餐")})
        QVERIFY2(headings.contains(meal), qPrintable(meal));
}

void TestRecipeSheets::everySheetFitsItsPicture() {
    const FoodTable foods = readFoodTable(foodTablePath());
    for (const QString& file : sheetFiles()) {
        const Sheet sheet = readSheet(file);
        FoodValues day;
        if (sheet.isMenu())
            day = menuDay(sheet, foods);
        const Layout layout = layoutSheet(sheet, sheet.isMenu() ? &day : nullptr);
        const QStringList problems = checkLayout(layout);
        QVERIFY2(problems.isEmpty(), qPrintable(sheet.title + QStringLiteral(": ") + problems.join(u'；')));
        QVERIFY2(layout.pixelSize >= kSmallestPixelSize, qPrintable(sheet.title));
        // Everything the sheet says is drawn.
        QStringList drawn;
        for (const TextBox& t : layout.texts)
            drawn << t.text;
        for (const Entry& food : sheet.foods())
            QVERIFY2(drawn.contains(food.text), qPrintable(food.text));
        for (const QString& w : sheet.warnings)
            QVERIFY(drawn.contains(w));
        const QImage image = renderLayout(layout);
        QCOMPARE(image.size(), QSize(675, 456));
    }
}

void TestRecipeSheets::emergenciesSayFirstToSeeADoctor_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("says");
    QTest::newRow("eclampsia") << "妊娠子痫药膳"
                               << "立即就医";
    QTest::newRow("threatened miscarriage") << "胎动不安药膳"
                                            << "先就医";
    QTest::newRow("malposition") << "胎位不正药膳"
                                 << "先就医";
}

void TestRecipeSheets::emergenciesSayFirstToSeeADoctor() {
    QFETCH(QString, title);
    QFETCH(QString, says);
    const Sheet sheet = sheetTitled(title);
    QVERIFY(!sheet.warnings.isEmpty());
    QVERIFY2(sheet.warnings.first().startsWith(says), qPrintable(sheet.warnings.first()));
    // The notice is the first thing under the title, before any paragraph or dish.
    const Layout layout = layoutSheet(sheet);
    double warningTop = -1, firstOtherTop = 1e9;
    for (const TextBox& t : layout.texts) {
        if (t.text == sheet.warnings.first())
            warningTop = t.rect.top();
        else if (t.rect.top() > 40) // below the title band
            firstOtherTop = std::min(firstOtherTop, t.rect.top());
    }
    QVERIFY(warningTop >= 0);
    QVERIFY(warningTop < firstOtherTop);
}

void TestRecipeSheets::faultySourcesAreRefusedWithTheirLine_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("where");
    QTest::newRow("food without a dish")
        << QByteArray("标题 甲\n阶段 育龄\n【早餐】\n  小米  30\n") << "x.txt:4";
    QTest::newRow("food without grams") << QByteArray("标题 甲\n【早餐】\n菜 粥\n  小米\n") << "x.txt:4";
    QTest::newRow("unknown stage") << QByteArray("标题 甲\n阶段 老年\n") << "x.txt:2";
    QTest::newRow("table row too short") << QByteArray("标题 甲\n表头 a | b | c\n行 1 | 2\n") << "x.txt:3";
    QTest::newRow("text before any section") << QByteArray("标题 甲\n随便一句话\n") << "x.txt:2";
    QTest::newRow("no title") << QByteArray("【早餐】\n菜 粥\n") << "x.txt";
}

void TestRecipeSheets::faultySourcesAreRefusedWithTheirLine() {
    QFETCH(QByteArray, source);
    QFETCH(QString, where);
    try {
        parseSheet(source, QStringLiteral("x.txt"));
        QFAIL("the source was accepted");
    } catch (const SheetError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(where), e.what());
    }
}

void TestRecipeSheets::unknownFoodIsRefused() {
    const Sheet sheet =
        parseSheet("标题 甲\n阶段 育龄\n【早餐】\n菜 粥\n  小米  30\n  小米（不存在的品种）  20\n",
                   QStringLiteral("m.txt"));
    try {
        menuDay(sheet, readFoodTable(foodTablePath()));
        QFAIL("an unknown food was accepted");
    } catch (const SheetError& e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.startsWith(QStringLiteral("m.txt:6")), e.what());
        QVERIFY(message.contains(QStringLiteral("小米（不存在的品种）")));
    }
}

void TestRecipeSheets::checkFindsTextOffThePictureOrOverlapping() {
    Layout layout;
    layout.texts << TextBox{QRectF(600, 430, 70, 20),
                            QStringLiteral("超出右下角的一段很长的文字"),
                            13,
                            false,
                            Qt::black,
                            Qt::AlignLeft};
    QVERIFY(!checkLayout(layout).isEmpty()); // runs out of its box
    layout.texts.clear();
    layout.texts << TextBox{
        QRectF(660, 10, 40, 20), QStringLiteral("甲"), 13, false, Qt::black, Qt::AlignLeft};
    QVERIFY(!checkLayout(layout).isEmpty()); // box off the picture
    layout.texts.clear();
    layout.texts
        << TextBox{QRectF(10, 10, 100, 20), QStringLiteral("甲"), 13, false, Qt::black, Qt::AlignLeft}
        << TextBox{QRectF(50, 15, 100, 20), QStringLiteral("乙"), 13, false, Qt::black, Qt::AlignLeft};
    QVERIFY(!checkLayout(layout).isEmpty()); // overlap
    layout.texts.removeLast();
    QVERIFY(checkLayout(layout).isEmpty());
}

void TestRecipeSheets::toolDrawsPicturesNamedAfterTitles() {
    QTemporaryDir out;
    QProcess tool;
    const QStringList files = sheetFiles();
    tool.start(qEnvironmentVariable("NURELLE_RENDER_SHEETS"),
               QStringList{QStringLiteral("--foods"), foodTablePath(), QStringLiteral("--out"), out.path()} +
                   files);
    QVERIFY(tool.waitForFinished(120000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    for (const QString& title : TForm6::titles()) {
        QImageReader reader(QDir(out.path()).filePath(title + QStringLiteral(".jpg")), "jpg");
        QVERIFY2(reader.canRead(), qPrintable(title));
        QCOMPARE(reader.size(), QSize(675, 456));
    }
}

void TestRecipeSheets::toolFailsOnTextThatDoesNotFit() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("long.txt"));
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("标题 太长的单页\n【说明】\n");
    for (int i = 0; i < 80; ++i)
        f.write("这一行是为了让页面放不下而写的很长很长的说明文字，一直写下去，直到超出图片的底边为止。\n");
    f.close();
    QProcess tool;
    tool.start(qEnvironmentVariable("NURELLE_RENDER_SHEETS"),
               {QStringLiteral("--foods"), foodTablePath(), QStringLiteral("--out"),
                dir.filePath(QStringLiteral("sp")), source});
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(source));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sp/太长的单页.jpg"))));
}

QTEST_MAIN(TestRecipeSheets)
#include "test_recipe_sheets.moc"
