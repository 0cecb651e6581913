// Short codes (简码) from names: what a user types to find a food.

#include "common/pinyin.h"

#include <QtTest>

class TestPinyin : public QObject {
    Q_OBJECT

private slots:
    void givesInitials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("two characters") << "大米"
                                        << "DM";
        QTest::newRow("brackets skipped, their content kept") << "粳米（标一）"
                                                              << "JMBY";
        QTest::newRow("square brackets") << "栗子[板栗]"
                                         << "LZBL";
        QTest::newRow("latin letter kept") << "维生素C"
                                           << "WSSC";
        QTest::newRow("lower case raised") << "猪肉（fat 8g）"
                                           << "ZRFAT8G";
        QTest::newRow("full-width digit") << "伊利２段"
                                          << "YL2D";
        QTest::newRow("punctuation skipped") << "豆腐、千张，腐竹。"
                                             << "DFQZFZ";
        QTest::newRow("a rare character") << "鳜鱼"
                                          << "GY";
        QTest::newRow("only punctuation") << "（）、[]"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void givesInitials() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(common::pinyinInitials(name), code);
    }
};

QTEST_GUILESS_MAIN(TestPinyin)
#include "test_pinyin.moc"
