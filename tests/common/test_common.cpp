#include "common/config.h"
#include "common/decimal_cut.h"
#include "common/kind_list.h"
#include "common/text.h"
#include "gui/settings_words.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cstdio>
#include <cstdlib>

using common::Config;

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void cutTwoDecimals_data();
    void cutTwoDecimals();
    void cutTwoDecimalsIsNearestDoubleOfText();
    void gbkLength_data();
    void gbkLength();
    void trimmedDropsAsciiAndIdeographicBlanks();
    void kindListEntries();
    void configDefaults();
    void configFromFile();
    void configUnreadableFallsBack_data();
    void configUnreadableFallsBack();
    void configValueTakenAsWritten_data();
    void configValueTakenAsWritten();
    void configNamesIgnoredLinesOnce();
    void configWrittenValueReadsBack_data();
    void configWrittenValueReadsBack();
    void configLineBreakRefused();
    void configAfterByteOrderMark();
};

void TestCommon::cutTwoDecimals_data() {
    // The expected value is the double nearest the two-decimal text (the literal), so the
    // comparison can be bit for bit.
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");
    QTest::newRow("drops the third decimal") << 123.456 << 123.45;
    QTest::newRow("never rounds up") << 0.999 << 0.99;
    QTest::newRow("float just below a hundredth") << 21.29 << 21.29;
    QTest::newRow("tiny fraction adds nothing") << 519.0000000001 << 519.0;
    QTest::newRow("987.654") << 987.654 << 987.65;
    QTest::newRow("1500.6195") << 1500.6195 << 1500.61;
    QTest::newRow("two days' mean") << 3001.239 / 2 << 1500.61;
    // 7 + 0.94 summed in double is 7.9399999999999995, one unit below the nearest double.
    QTest::newRow("7.94 is the nearest double") << 7.94 << 7.94;
    QTest::newRow("2.47 is the nearest double") << 2.4699999999999998 << 2.47;
    QTest::newRow("1.14 from above") << 1.1400000000000001 << 1.14;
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
    const double cut = common::cutTwoDecimals(input);
    // Bit for bit: one unit in the last place off is a different stored value.
    QVERIFY2(std::bit_cast<quint64>(cut) == std::bit_cast<quint64>(expected),
             qPrintable(QStringLiteral("%1 != %2").arg(cut, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestCommon::cutTwoDecimalsIsNearestDoubleOfText() {
    // Every two-decimal value from 0 to 10,000: the cut of the value itself, and of the
    // value with a third decimal, is the double strtod reads from the two-decimal text.
    int wrong = 0;
    QString firstWrong;
    char text[32];
    for (long long hundredths = 0; hundredths <= 1'000'000; ++hundredths) {
        std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
        const double nearest = std::strtod(text, nullptr);
        std::snprintf(text, sizeof text, "%lld.%02lld7", hundredths / 100, hundredths % 100);
        const double withThird = std::strtod(text, nullptr);
        for (const double input : {nearest, withThird}) {
            const double cut = common::cutTwoDecimals(input);
            if (std::bit_cast<quint64>(cut) != std::bit_cast<quint64>(nearest)) {
                if (wrong++ == 0)
                    firstWrong = QStringLiteral("%1 -> %2, expected %3")
                                     .arg(input, 0, 'g', 17)
                                     .arg(cut, 0, 'g', 17)
                                     .arg(nearest, 0, 'g', 17);
            }
        }
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 wrong, first %2").arg(wrong).arg(firstWrong)));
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

namespace {
QString writeSettings(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = QDir(dir.path()).filePath(QStringLiteral("nurelle.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(content);
    return path;
}
} // namespace

void TestCommon::configValueTakenAsWritten_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("password");
    QTest::newRow("semicolon") << QByteArray("StorePassword=ab;cd") << QStringLiteral("ab;cd");
    QTest::newRow("hash") << QByteArray("StorePassword=ab#cd") << QStringLiteral("ab#cd");
    QTest::newRow("backslash") << QByteArray("StorePassword=a\\b\\") << QStringLiteral("a\\b\\");
    QTest::newRow("comma") << QByteArray("StorePassword=a,b,c") << QStringLiteral("a,b,c");
    QTest::newRow("equals sign") << QByteArray("StorePassword=a=b") << QStringLiteral("a=b");
    QTest::newRow("blanks around") << QByteArray("StorePassword =  x y  ") << QStringLiteral("x y");
    QTest::newRow("quoted keeps blanks") << QByteArray("StorePassword=\" x \"") << QStringLiteral(" x ");
    QTest::newRow("windows line end") << QByteArray("StorePassword=crlf\r") << QStringLiteral("crlf");
    QTest::newRow("chinese") << QByteArray("StorePassword=密码;1") << QStringLiteral("密码;1");
}

void TestCommon::configValueTakenAsWritten() {
    QFETCH(QByteArray, line);
    QFETCH(QString, password);
    QTemporaryDir dir;
    const Config config(writeSettings(dir, "[Nurelle]\n" + line + "\nTelephone=1\n"));
    QCOMPARE(config.value(Config::Key::StorePassword), password);
    QCOMPARE(config.value(Config::Key::Telephone), QStringLiteral("1"));
    QVERIFY2(config.warnings().isEmpty(), qPrintable(gui::settingsWarningText(config)));
}

void TestCommon::configNamesIgnoredLinesOnce() {
    QTemporaryDir dir;
    const Config config(writeSettings(dir, "; a comment\n"
                                           "[Nurelle]\n"
                                           "MainCaption=标题\n"      // 3: used
                                           "storepassword=secret1\n" // 4: wrong case
                                           "Colour=red\n"            // 5: unknown
                                           "just words\n"            // 6: no '='
                                           "Telephone=\n"            // 7: empty
                                           "WebAddress=w.example\n"  // 8: used
                                           "[Other]\n"
                                           "ApplicationTitle=X\n")); // 10: another section
    QCOMPARE(config.value(Config::Key::MainCaption), QStringLiteral("标题"));
    QCOMPARE(config.value(Config::Key::WebAddress), QStringLiteral("w.example"));
    // Everything not used keeps its default; no line resets another.
    QCOMPARE(config.value(Config::Key::StorePassword), Config::defaultValue(Config::Key::StorePassword));
    QCOMPARE(config.value(Config::Key::Telephone), Config::defaultValue(Config::Key::Telephone));
    QCOMPARE(config.value(Config::Key::ApplicationTitle),
             Config::defaultValue(Config::Key::ApplicationTitle));

    QStringList warnings;
    for (const Config::Warning& w : config.warnings())
        warnings << gui::settingWarningLine(w);
    QCOMPARE(warnings.size(), 5);
    const int lines[] = {4, 5, 6, 7, 10};
    for (int i = 0; i < 5; ++i)
        QVERIFY2(warnings[i].startsWith(QStringLiteral("第 %1 行").arg(lines[i])), qPrintable(warnings[i]));
    QVERIFY(warnings[0].contains(QStringLiteral("StorePassword")));
    // One message for all of them, and never a value: a miscased password stays unseen.
    const QString text = gui::settingsWarningText(config);
    for (const QString& w : warnings)
        QVERIFY(text.contains(w));
    QVERIFY(!text.contains(QStringLiteral("secret1")));
}

// Whatever 设置密码 accepted must come back from the file as it was typed: a password read
// back otherwise leaves every store unreadable at the next start.
void TestCommon::configWrittenValueReadsBack_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QStringLiteral("abc123");
    QTest::newRow("leading blank") << QStringLiteral(" abc");
    QTest::newRow("trailing blanks") << QStringLiteral("abc  ");
    QTest::newRow("ideographic blank") << QStringLiteral("密码\u3000");
    QTest::newRow("only blanks") << QStringLiteral("   ");
    QTest::newRow("in quotes") << QStringLiteral("\"abc\"");
    QTest::newRow("two quotes") << QStringLiteral("\"\"");
    QTest::newRow("one quote") << QStringLiteral("\"");
    QTest::newRow("quote inside") << QStringLiteral("a\"b");
    QTest::newRow("quote and blank") << QStringLiteral("\"abc\" ");
    QTest::newRow("semicolon first") << QStringLiteral(";abc");
}

void TestCommon::configWrittenValueReadsBack() {
    QFETCH(QString, password);
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "[Nurelle]\nStorePassword=old\nTelephone=1\n");
    QVERIFY(Config::write(path, {{Config::Key::StorePassword, password}}));
    const Config config(path);
    QCOMPARE(config.value(Config::Key::StorePassword), password);
    QCOMPARE(config.value(Config::Key::Telephone), QStringLiteral("1"));
    QVERIFY2(config.warnings().isEmpty(), qPrintable(gui::settingsWarningText(config)));
    // A file that has no such line yet gets one that reads back the same.
    QVERIFY(QFile::remove(path));
    QVERIFY(Config::write(path, {{Config::Key::StorePassword, password}}));
    QCOMPARE(Config(path).value(Config::Key::StorePassword), password);
}

// A value that cannot stand on one line is refused, and the file keeps what it had.
void TestCommon::configLineBreakRefused() {
    QTemporaryDir dir;
    const QByteArray before("[Nurelle]\nStorePassword=old\nTelephone=1\n");
    const QString path = writeSettings(dir, before);
    for (const QString& password : {QStringLiteral("ab\ncd"), QStringLiteral("ab\r")}) {
        QVERIFY(!Config::write(
            path, {{Config::Key::Telephone, QStringLiteral("2")}, {Config::Key::StorePassword, password}}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

// Editors that save UTF-8 with a byte order mark put it in front of the first line; the
// section behind it is still the settings' own, for reading and for writing.
void TestCommon::configAfterByteOrderMark() {
    QTemporaryDir dir;
    const QString path =
        writeSettings(dir, "\xEF\xBB\xBF[Nurelle]\r\nStorePassword=secret\r\nTelephone=1\r\n");
    const Config config(path);
    QCOMPARE(config.value(Config::Key::StorePassword), QStringLiteral("secret"));
    QCOMPARE(config.value(Config::Key::Telephone), QStringLiteral("1"));
    QVERIFY2(config.warnings().isEmpty(), qPrintable(gui::settingsWarningText(config)));

    QVERIFY(Config::write(path, {{Config::Key::StorePassword, QStringLiteral("next")}}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(written.count("[Nurelle]"), 1);
    QCOMPARE(written.count("StorePassword="), 1);
    const Config reread(path);
    QCOMPARE(reread.value(Config::Key::StorePassword), QStringLiteral("next"));
    QCOMPARE(reread.value(Config::Key::Telephone), QStringLiteral("1"));
    QVERIFY(reread.warnings().isEmpty());
}

QTEST_GUILESS_MAIN(TestCommon)
#include "test_common.moc"
