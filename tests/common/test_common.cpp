#include "common/config.h"
#include "common/decimal_cut.h"
#include "common/kind_list.h"
#include "common/text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using common::Config;

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void cutTwoDecimals_data();
    void cutTwoDecimals();
    void gbkLength_data();
    void gbkLength();
    void trimmedDropsAsciiAndIdeographicBlanks();
    void kindListEntries();
    void configDefaults();
    void configFromFile();
    void configUnreadableFallsBack_data();
    void configUnreadableFallsBack();
};

void TestCommon::cutTwoDecimals_data() {
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");
    QTest::newRow("drops the third decimal") << 123.456 << 123.45;
    QTest::newRow("never rounds up") << 0.999 << 0.99;
    QTest::newRow("float just below a hundredth") << 21.29 << 21.29;
    QTest::newRow("tiny fraction adds nothing") << 519.0000000001 << 519.0;
    QTest::newRow("987.654") << 987.654 << 987.65;
    QTest::newRow("1500.6195") << 1500.6195 << 1500.61;
    QTest::newRow("negative") << -123.456 << -123.45;
    QTest::newRow("negative below one") << -0.999 << -0.99;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("below a hundredth") << 0.0049 << 0.0;
    QTest::newRow("whole number") << 2100.0 << 2100.0;
    QTest::newRow("sum with binary noise") << (0.1 + 0.2) << 0.3;
    QTest::newRow("noise just below a whole") << 2.9999999999999996 << 3.0;
    QTest::newRow("quotient") << (55.0 * 4 / 2100 * 100) << 10.47;
    QTest::newRow("large") << 123456789.987 << 123456789.98;
}

void TestCommon::cutTwoDecimals() {
    QFETCH(double, input);
    QFETCH(double, expected);
    QCOMPARE(common::cutTwoDecimals(input), expected);
}

void TestCommon::gbkLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ascii") << QStringLiteral("abc12") << 5;
    QTest::newRow("chinese") << QStringLiteral("大米") << 4;
    QTest::newRow("mixed") << QStringLiteral("维生素B1") << 8;
    QTest::newRow("full-width bracket") << QStringLiteral("（生）") << 6;
}

void TestCommon::gbkLength() {
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(common::gbkLength(text), bytes);
}

void TestCommon::trimmedDropsAsciiAndIdeographicBlanks() {
    QCOMPARE(common::trimmed(QStringLiteral(" \t大米\u3000 ")), QStringLiteral("大米"));
    QCOMPARE(common::trimmed(QStringLiteral("大 米")), QStringLiteral("大 米"));
}

void TestCommon::kindListEntries() {
    const QList<common::FoodKind> kinds{{QStringLiteral("01"), QStringLiteral("谷类及制品")},
                                        {QStringLiteral("12"), QStringLiteral("鱼虾蟹贝类")}};
    const QStringList food = common::buildKindList(kinds, common::kFoodWindowKindSeparator);
    QCOMPARE(food, (QStringList{QStringLiteral("01   谷类及制品"), QStringLiteral("12   鱼虾蟹贝类")}));
    const QStringList diet = common::buildKindList(kinds, common::kDietRecordKindSeparator);
    QCOMPARE(diet.at(1), QStringLiteral("12 鱼虾蟹贝类"));
    for (const QString& entry : food + diet)
        QVERIFY(kinds.at(entry.startsWith(QLatin1String("01")) ? 0 : 1).id == common::kindCodeOfEntry(entry));
}

void TestCommon::configDefaults() {
    const Config config;
    QCOMPARE(config.value(Config::Key::ApplicationTitle), QStringLiteral("Nurelle"));
    QCOMPARE(config.value(Config::Key::MainCaption), QStringLiteral("Nurelle2.5V-K.7m友情版"));
    QCOMPARE(config.value(Config::Key::StorePassword), QStringLiteral("kqmorb7.3"));
    QVERIFY(!config.value(Config::Key::WebAddress).isEmpty());
    QVERIFY(!config.value(Config::Key::Telephone).isEmpty());
}

void TestCommon::configFromFile() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("nurelle.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Nurelle]\nTelephone=010-1234 5678\nStorePassword=\"an,other\"\nMainCaption=测试标题\n");
    file.close();

    const Config config(path);
    QCOMPARE(config.value(Config::Key::Telephone), QStringLiteral("010-1234 5678"));
    QCOMPARE(config.value(Config::Key::StorePassword), QStringLiteral("an,other"));
    QCOMPARE(config.value(Config::Key::MainCaption), QStringLiteral("测试标题"));
    // Keys the file leaves out keep their defaults.
    QCOMPARE(config.value(Config::Key::ApplicationTitle), QStringLiteral("Nurelle"));
}

void TestCommon::configUnreadableFallsBack_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("a folder in its place") << QStringLiteral("folder");
    QTest::newRow("binary junk") << QStringLiteral("junk");
}

void TestCommon::configUnreadableFallsBack() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("nurelle.ini"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("nurelle.ini")));
    } else if (kind == QLatin1String("junk")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x00\xff\xfe[Nurelle\n\x01\x02=\x03", 17));
    }
    const Config config(path);
    const Config defaults;
    for (int k = 0; k < Config::kKeyCount; ++k) {
        const auto key = static_cast<Config::Key>(k);
        QCOMPARE(config.value(key), defaults.value(key));
    }
}

QTEST_GUILESS_MAIN(TestCommon)
#include "test_common.moc"
