// A program that does not link libnurelle_print.so (as the application) loads it, and Qt
// Charts and Qt Print Support with it, only when it first draws a chart or shows a report.
// This test program stands in the installed layout: bin/ here, the library in
// ../lib/nurelle (tests/reports/CMakeLists.txt puts it there).

#include "reports/charts.h"
#include "reports/print_module.h"
#include "reports/report_runner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The files mapped into this process.
QStringList mappedFiles() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0)
            files.append(QString::fromLocal8Bit(line.mid(slash)));
    }
    files.removeDuplicates();
    return files;
}

QStringList mappedNamed(const QString& part) {
    QStringList found;
    for (const QString& file : mappedFiles())
        if (QFileInfo(file).fileName().contains(part))
            found.append(file);
    return found;
}

const QStringList kLoadedWithTheLibrary = {QStringLiteral("libnurelle_print.so"), QStringLiteral("libQt6Charts"),
                                           QStringLiteral("libQt6PrintSupport"), QStringLiteral("libQt6OpenGL")};

int countNear(const QImage& image, const QColor& colour, int tolerance = 12) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

} // namespace

class TestPrintOnDemand : public QObject {
    Q_OBJECT

private slots:
    void libraryIsLookedForBesideTheProgramThenInLibNurelle() {
        QCOMPARE(reports::printModuleCandidates(QStringLiteral("/opt/nurelle/bin")),
                 QStringList({QStringLiteral("/opt/nurelle/bin/libnurelle_print.so"),
                              QStringLiteral("/opt/nurelle/lib/nurelle/libnurelle_print.so")}));
    }

    // A library that is missing or cannot be loaded is a report error naming the file (and
    // the system's reason), not a crash. None of these loads anything.
    void unusableLibraryIsAReportError_data() {
        QTest::addColumn<QByteArray>("besideProgram"); // the file's bytes; empty: no file
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("找不到报表打印模块 libnurelle_print.so（已查找 ");
        QTest::newRow("not a library") << QByteArray("not a shared object")
                                       << QStringLiteral("无法加载报表打印模块 ");
    }
    void unusableLibraryIsAReportError() {
        QFETCH(QByteArray, besideProgram);
        QFETCH(QString, expectedStart);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString beside = QDir(bin).filePath(QStringLiteral("libnurelle_print.so"));
        if (!besideProgram.isEmpty()) {
            QFile file(beside);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(besideProgram);
        }
        try {
            reports::loadPrintModule(bin);
            QFAIL("an unusable library was taken");
        } catch (const reports::ReportError& e) {
            QVERIFY2(e.message().startsWith(expectedStart), qPrintable(e.message()));
            QVERIFY2(e.message().contains(beside), qPrintable(e.message()));
            if (!besideProgram.isEmpty()) // the loader's reason follows the file's name
                QVERIFY2(e.message().length() > expectedStart.length() + beside.length() + 2,
                         qPrintable(e.message()));
        }
        for (const QString& name : kLoadedWithTheLibrary)
            QVERIFY2(mappedNamed(name).isEmpty(), qPrintable(name));
    }

    void loadedWithTheFirstChart() {
        for (const QString& name : kLoadedWithTheLibrary)
            QVERIFY2(mappedNamed(name).isEmpty(), qPrintable(name + QStringLiteral(" mapped before any chart")));

        const QImage image = reports::energyPieImage(
            {{QStringLiteral("蛋白质"), 15}, {QStringLiteral("脂肪"), 25}, {QStringLiteral("碳水化物"), 60}});
        QCOMPARE(image.size(), reports::kEnergyPieSize);
        QVERIFY(countNear(image, QColor(0xD9, 0x60, 0x7F)) > 200); // the protein slice is drawn

        const QString installed =
            reports::printModuleCandidates(QCoreApplication::applicationDirPath()).constLast();
        QCOMPARE(mappedNamed(QStringLiteral("libnurelle_print.so")), QStringList{installed});
        QVERIFY(!mappedNamed(QStringLiteral("libQt6Charts")).isEmpty());
        QVERIFY(!mappedNamed(QStringLiteral("libQt6PrintSupport")).isEmpty());
        // The same library serves every later call.
        QCOMPARE(&reports::printModule(), &reports::printModule());
        QCOMPARE(mappedNamed(QStringLiteral("libnurelle_print.so")).size(), 1);
    }
};

QTEST_MAIN(TestPrintOnDemand)
#include "test_print_on_demand.moc"
