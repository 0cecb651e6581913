// The import of the earlier editions' table for the kinds the 6th edition lacks: reading
// the CSV and the choice list, the cleaning of each chosen row, the numbering and naming,
// the energy check with alcohol, and the report. Each rule runs on a few rows written here
// in the table's own form, so a broken rule shows which row it reads wrongly.

#include "food_import.h"

#include <QtTest>

#include <cmath>

using namespace import_foods;

namespace {

// The header of the table as it is written: a byte order mark, every cell quoted with the
// unit on a second line.
QByteArray header() {
    const QStringList labels = {"食物", "能量", "蛋白质",   "糖类",       "脂肪", "水分", "纤维",
                                "灰份", "VA",   "胡萝卜素", "视黄醇当量", "VB1",  "VB2",  "烟酸",
                                "VC",   "VE",   "钾",       "钠",         "钙",   "镁",   "铁",
                                "锰",   "锌",   "铜",       "磷",         "硒"};
    QStringList cells;
    for (const QString& label : labels)
        cells << QStringLiteral("\"%1\n（单位）\"").arg(label);
    return "\xEF\xBB\xBF" + cells.join(u',').toUtf8() + "\r\n";
}

// Rows in the table's column order: name, energy, protein, carbohydrate, fat, water, fibre,
// ash, retinol, carotene, RE, B1, B2, niacin, C, E, K, Na, Ca, Mg, Fe, Mn, Zn, Cu, P, Se.
const QStringList kRows = {
    "白砂糖,400,0,99.9,0,0,0,0.1,0,0,0,0,0,0,0,0,5,0.4,20,3,0.6,0.09,0.06,0.04,8,0",
    "酱油,63,5.6,9.9,0.1,67.3,0.2,16.9,0,0,0,0.05,0.13,1.7,0,0,337,5757,66,156,8.6,1.11,1.17,0.06,204,1.39",
    "啤酒,36,0.5,0,0,0,0,0.1,0,0,0,0,0.02,0,0,0,117,24.9,0,0,0,0,0,0,0,0",
    "盐,0,0,0,0,0.1,0,99.9,0,0,0,0,0,0,0,0,14,25127.2,22,2,1,0.29,0.24,0.14,0,1",
    "花椒,258,6.7,37.8,8.9,11,28.7,6.9,0,140,40,0.12,0.43,1.6,0,2.47,204,47.4,639,111,8.4,3.33,1.9,1.02,69,1."
    "96",
    "黄酒,78,1.3,0,0,0,0,0,0,0,0,0.02,0.05,0,0,0,26,1.7,17,9,0.6,0.1,0.52,0.02,27,0.6",
    "黄酒,78,1.6,0,0,0,0,0,0,0,0,0.02,0.05,0,0,0,26,1.5,12,9,0.6,0.1,0.52,0.02,27,0.6",
    "二锅头(58度),352,0,0,0,0,0,0.2,0,0,0,0.05,0,0,0,0,0,0.5,1,1,0.1,0,0.04,0.02,0,0",
    "桃酱,273,0.4,67.5,0.2,81.2,0.5,0.2,0,0,0,0.01,0.02,0.1,0,0,63,14.2,5,4,0.6,0.06,0.1,0.06,5,0.5",
    "盐(土盐),399,0,0,0,0.2,0,99.8,0,0,0,0,0,0,0,0,0,0,49,0,0,0,0,0,0,0",
    "酱瓜,24,3,2.2,0.3,76.2,1.2,17.1,0,180,30,0.03,0.05,0.6,0,0.5,168,3769.5,52,18,2.6,0.2,0.6,0.1,40,1",
    "酱黄瓜,24,3,2.2,0.3,76.2,1.2,17.1,0,180,30,0.03,0.05,0.6,0,0.5,168,3769.5,52,18,2.6,0.2,0.6,0.1,40,1",
    "豆浆,13,1.8,0,0.7,96.4,1.1,0.2,0,90,15,0.02,0.02,0.1,0,0.8,48,3,10,9,0.5,0.09,0.24,0.07,30,0.14",
    "花卷,217,6.4,45.6,1,45.7,0,1.3,0,0,0,0,0.02,1.1,0,0,83,95,19,12,0.4,0,0,9,72,6.17",
    "燕麦片,367,15,61.6,6.7,9.2,5.3,2.2,0,0,0,0.3,0.13,1.2,0,3.07,214,3.7,186,177,7,3.36,2.59,0.45,291,4.31",
    "红糖,389,0.7,96.6,0,1.9,0,0.8,0,0,0,0,0,0.3,0,0,240,18.3,157,54,2..2,0.27,0.35,0.15,11,4.2",
    "蜂蜜,32l,0.4,75.6,1.9,22,0,0.1,0,0,0,0,0.05,0.1,3,0,28,0.3,4,2,1,0.07,0.37,0.03,3,0.15",
    "起酥,499,8.7,44.8,31.7,12.9,0.3,1.6,0,0,55,0.2,0.05,0,0,1.2,96,493.9,0,20,1.5,0.4,0.5,0.1,80,5",
    "\"饼干(苏打,咸)\",408,8.4,76.2,7.7,5.7,0.3,1.7,0,0,0,0.03,0.01,0.4,0,1,80,312,0,20,1.6,0.5,0.4,0.1,69,2",
};

QList<OlderRow> table(const QStringList& rows = kRows) {
    QByteArray csv = header();
    for (const QString& row : rows)
        csv += row.toUtf8() + "\r\n";
    return parseOlderTable(csv);
}

const QString kChoiceHeader =
    QStringLiteral("kind\tsource_name\toccurrence\tname\tabv\tunknown_zero\tnote\n");

QList<OlderChoice> choices(const QStringList& lines) {
    return parseOlderChoices(kChoiceHeader + lines.join(u'\n') + u'\n');
}

// 6th-edition foods whose names the chosen ones must not take.
QList<Food> ours() {
    QList<Food> foods;
    for (const auto& [kind, name] : QList<std::pair<QString, QString>>{{"01", "米饭（蒸，代表值）"},
                                                                       {"03", "豆浆"},
                                                                       {"04", "茴香（鲜）[小茴香]"},
                                                                       {"06", "蜜枣[椰枣]"}}) {
        Food f;
        f.foodkind = kind;
        f.foodname = name;
        f.foodid = kind + "001";
        foods << f;
    }
    return foods;
}

const Food* byName(const QList<Food>& foods, const QString& name) {
    for (const Food& f : foods)
        if (f.foodname == name)
            return &f;
    return nullptr;
}

QString valueText(const std::optional<double>& v) {
    return v ? formatNumber(*v) : QStringLiteral("NULL");
}

// The usual everyday choice over the rows above.
const QStringList kEveryday = {
    "18\t白砂糖\t\t\t\t\t",
    "20\t酱油\t\t\t\t\t",
    "17\t啤酒\t\t\t4\tcarbohydra,ca\tbeer carries sugars and calcium",
    "20\t盐\t\t盐[食盐、加碘食盐]\t\t\t",
    "20\t花椒\t\t\t\t\t",
    "17\t黄酒\t2\t\t15\t\t",
    "17\t二锅头(58度)\t\t二锅头[白酒]（58度）\t58\t\t",
    "15\t饼干(苏打,咸)\t\t\t\tca\tflour carries calcium",
    "14\t起酥\t\t\t\t\t",
    "18\t红糖\t\t\t\t\t",
};

} // namespace

class TestOlderEditions : public QObject {
    Q_OBJECT

private slots:
    void readsTheTable() {
        const QList<OlderRow> rows = table();
        QCOMPARE(rows.size(), kRows.size());
        QCOMPARE(rows[1].name, QString("酱油"));
        QCOMPARE(rows[1].cells.size(), int(OlderColumnCount));
        // Carbohydrate comes before fat in this table.
        QCOMPARE(rows[1].cells[OCarbohydrate], QString("9.9"));
        QCOMPARE(rows[1].cells[OFat], QString("0.1"));
        QCOMPARE(rows[1].cells[ONa], QString("5757"));
        QCOMPARE(rows[1].cells[OSe], QString("1.39"));
        // A quoted name keeps its comma; the line breaks inside the header's cells count.
        QCOMPARE(rows.last().name, QString("饼干(苏打,咸)"));
        QCOMPARE(rows.last().cells[OEnergy], QString("408"));
        QCOMPARE(rows.first().line, 28);
    }

    void rejectsAMalformedTable_data() {
        QTest::addColumn<QByteArray>("csv");
        QByteArray swapped = header();
        swapped.replace("\"糖类", "\"X").replace("\"脂肪", "\"糖类").replace("\"X", "\"脂肪");
        QTest::newRow("fat before carbohydrate") << swapped + kRows[0].toUtf8() + "\r\n";
        QTest::newRow("a row short of a cell") << header() + "白砂糖,400,0,99.9\r\n";
        QTest::newRow("a quote never closed") << header() + "\"白砂糖,400\r\n";
        QTest::newRow("empty") << QByteArray();
    }
    void rejectsAMalformedTable() {
        QFETCH(QByteArray, csv);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, parseOlderTable(csv));
    }

    void readsTheChoices() {
        const QList<OlderChoice> list = choices({"# comment lines and blank lines are skipped", "",
                                                 "17\t黄酒\t2\t黄酒（绍兴）\t15\tcarbohydra,ca\twhy"});
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].line, 4);
        QCOMPARE(list[0].kind, QString("17"));
        QCOMPARE(list[0].occurrence, 2);
        QCOMPARE(list[0].name, QString("黄酒（绍兴）"));
        QCOMPARE(list[0].abv.value_or(-1), 15.0);
        QCOMPARE(list[0].unknownZero, (QList<Field>{Carbohydra, Ca}));
    }

    void rejectsMalformedChoices_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("a kind of the 6th edition without staples") << "05\t白砂糖\t\t\t\t\t";
        QTest::newRow("kind 19") << "19\t白砂糖\t\t\t\t\t";
        QTest::newRow("a garbled value without its number") << "01\t花卷\t\t\t\tcu=\twhy";
        QTest::newRow("a garbled value of 0") << "01\t花卷\t\t\t\tcu=0\twhy";
        QTest::newRow("a garbled value that is no number") << "01\t花卷\t\t\t\tcu=nine\twhy";
        QTest::newRow("a garbled value without a reason") << "01\t花卷\t\t\t\tcu=9\t";
        QTest::newRow("no source name") << "18\t\t\t\t\t\t";
        QTest::newRow("occurrence 0") << "17\t黄酒\t0\t\t15\t\t";
        QTest::newRow("occurrence not a number") << "17\t黄酒\tb\t\t15\t\t";
        QTest::newRow("alcoholic drink without strength") << "17\t啤酒\t\t\t\t\t";
        QTest::newRow("strength of a soft drink") << "16\t汽水\t\t\t4\t\t";
        QTest::newRow("strength over 100") << "17\t啤酒\t\t\t140\t\t";
        QTest::newRow("unknown column") << "18\t白砂糖\t\t\t\tsugar\twhy";
        QTest::newRow("foodish is never unknown_zero") << "18\t白砂糖\t\t\t\tfoodish\twhy";
        QTest::newRow("unknown zero without a reason") << "18\t白砂糖\t\t\t\tca\t";
        QTest::newRow("too few cells") << "18\t白砂糖\t\t";
    }
    void rejectsMalformedChoices() {
        QFETCH(QString, line);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, choices({line}));
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            parseOlderChoices("kind\tsource\toccurrence\tname\tabv\tunknown_zero\tnote\n"));
    }

    // Each value as delivered, after the row's cleaning.
    void cleansTheChosenRows_data() {
        QTest::addColumn<QString>("food");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("sugar energy") << "白砂糖" << int(Energy) << "400";
        QTest::newRow("carbohydrate from its own column") << "白砂糖" << int(Carbohydra) << "99.9";
        QTest::newRow("fat from its own column") << "酱油" << int(Fat) << "0.1";
        QTest::newRow("sugar's water 0 is a value: the rest is 100 g") << "白砂糖" << int(Water) << "0";
        QTest::newRow("beer's water 0 is unknown: the rest is 0.6 g") << "啤酒" << int(Water) << "NULL";
        QTest::newRow("listed zero is unknown") << "啤酒" << int(Ca) << "NULL";
        QTest::newRow("unlisted zero stays") << "啤酒" << int(Fe) << "0";
        QTest::newRow("salt's sodium from its ash") << "盐[食盐、加碘食盐]" << int(Na) << "39301";
        QTest::newRow("soy sauce's sodium as given") << "酱油" << int(Na) << "5757";
        QTest::newRow("RE is retinol + carotene / 6, not the table's") << "花椒" << int(Vita) << "23.33";
        QTest::newRow("the table's RE where retinol and carotene are 0") << "起酥" << int(Vita) << "55";
        QTest::newRow("edible portion whole") << "酱油" << int(Foodish) << "100";
        QTest::newRow("second row of a repeated name") << "黄酒" << int(Protein) << "1.6";
        QTest::newRow("selenium, last column") << "酱油" << int(Se) << "1.39";
        QTest::newRow("magnesium") << "酱油" << int(Mg) << "156";
        QTest::newRow("niacin") << "酱油" << int(Vitpp) << "1.7";
        QTest::newRow("a value that is not one number") << "红糖" << int(Fe) << "NULL";
        QTest::newRow("the rest of that row") << "红糖" << int(Zn) << "0.35";
    }
    void cleansTheChosenRows() {
        QFETCH(QString, food);
        QFETCH(int, field);
        QFETCH(QString, value);
        Report report;
        const QList<Food> foods = importOlder(table(), choices(kEveryday), ours(), report);
        const Food* f = byName(foods, food);
        QVERIFY2(f, qPrintable(food));
        QCOMPARE(valueText(f->values[size_t(field)]), value);
    }

    void reportsEveryChange() {
        Report report;
        report.older.sourceFile = "older.csv";
        const QList<Food> foods = importOlder(table(), choices(kEveryday), ours(), report);
        QCOMPARE(foods.size(), kEveryday.size());
        QCOMPARE(report.older.chosen, kEveryday.size());
        // Every added food with its number, our name, the source's name and the edition.
        QCOMPARE(report.older.added.size(), foods.size());
        for (int i = 0; i < foods.size(); ++i) {
            QCOMPARE(report.older.added[i].code, foods[i].foodid);
            QCOMPARE(report.older.added[i].name, foods[i].foodname);
            QVERIFY(report.older.added[i].before.startsWith(foods[i].sourceName));
            QVERIFY(report.older.added[i].why.startsWith("earlier edition"));
        }
        QCOMPARE(report.older.added[5].before, QString("黄酒 (row 2 of 2 of that name)"));
        // The water of the three alcoholic drinks (rule), beer's carbohydrate and calcium and the
        // biscuit's calcium (list).
        QStringList zeros;
        for (const Note& n : report.older.unknownZeros)
            zeros << n.code + " " + n.field;
        zeros.sort();
        QCOMPARE(zeros, QStringList({"15001 ca", "17001 ca", "17001 carbohydra", "17001 water", "17002 water",
                                     "17003 water"}));
        // Salt's sodium and 起酥's RE are corrected, 红糖's iron is not a number; 花椒's RE
        // is doubted.
        QCOMPARE(report.older.corrected.size(), 3);
        QCOMPARE(report.older.corrected[0].before, QString("25127.2"));
        QCOMPARE(report.older.corrected[0].after, QString("39301"));
        QCOMPARE(report.older.corrected[1].code + " " + report.older.corrected[1].field,
                 QString("14001 vita"));
        QCOMPARE(report.older.corrected[2].code + " " + report.older.corrected[2].field + " " +
                     report.older.corrected[2].before,
                 QString("18002 铁 2..2"));
        QStringList doubts;
        for (const Note& n : report.older.doubts)
            doubts << n.name + " " + n.field;
        QCOMPARE(doubts, QStringList({"花椒 vita"}));

        const QString md = report.toMarkdown();
        for (const Food& f : foods) {
            QVERIFY2(md.contains(QStringLiteral("| %1 | %2 | ").arg(f.foodid, f.foodname)),
                     qPrintable(f.foodname));
            QVERIFY(md.contains(f.sourceName));
        }
        QCOMPARE(md.count("earlier edition"), foods.size() + md.count("earlier editions"));
    }

    void numbersAndNamesTheFoods() {
        Report report;
        const QList<Food> foods = importOlder(table(), choices(kEveryday), ours(), report);
        QStringList ids;
        for (const Food& f : foods)
            ids << f.foodid + " " + f.foodname + " " + f.dm;
        QCOMPARE(ids, QStringList({"18001 白砂糖 BST", "20001 酱油 JY", "17001 啤酒 PJ",
                                   "20002 盐[食盐、加碘食盐] Y", "20003 花椒 HJ", "17002 黄酒 HJ",
                                   "17003 二锅头[白酒]（58度） EGT", "15001 饼干（苏打，咸） BG",
                                   "14001 起酥 QS", "18002 红糖 HT"}));
    }

    void leavesOutGarbledRows_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("why");
        QTest::newRow("parts add up to 150 g") << "桃酱"
                                               << "add up to 150 g";
        QTest::newRow("salt with the energy of fat") << "盐(土盐)"
                                                     << "399 kcal";
    }
    void leavesOutGarbledRows() {
        QFETCH(QString, source);
        QFETCH(QString, why);
        Report report;
        const QList<Food> foods = importOlder(
            table(), choices({"18\t" + source + "\t\t\t\t\t", "18\t白砂糖\t\t\t\t\t"}), ours(), report);
        QCOMPARE(foods.size(), 1);
        QCOMPARE(foods[0].foodid, QString("18001")); // the garbled row takes no number
        QCOMPARE(report.older.leftOut.size(), 1);
        QCOMPARE(report.older.leftOut[0].name, source);
        QVERIFY2(report.older.leftOut[0].why.contains(why), qPrintable(report.older.leftOut[0].why));
    }

    void refusesAWrongChoice_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("not in the table") << QStringList{"18\t黑糖\t\t\t\t\t"} << "no row of that name";
        QTest::newRow("repeated name without occurrence") << QStringList{"17\t黄酒\t\t\t15\t\t"} << "2 rows";
        QTest::newRow("occurrence past the rows") << QStringList{"17\t黄酒\t3\t\t15\t\t"} << "only 2 rows";
        QTest::newRow("row chosen twice")
            << QStringList{"18\t白砂糖\t\t\t\t\t", "18\t白砂糖\t\t白糖\t\t\t"} << "chosen twice";
        QTest::newRow("alias row of the same values")
            << QStringList{"20\t酱瓜\t\t\t\t\t", "20\t酱黄瓜\t\t\t\t\t"} << "same food under another name";
        QTest::newRow("a food we have") << QStringList{"16\t豆浆\t\t\t\t\t"} << "already our food \"豆浆\"";
        QTest::newRow("the name of our food before its alias")
            << QStringList{"18\t白砂糖\t\t蜜枣\t\t\t"} << "already our food \"蜜枣[椰枣]\"";
        QTest::newRow("an alias of our food")
            << QStringList{"20\t花椒\t\t花椒籽[小茴香]\t\t\t"} << "alias \"小茴香\"";
        QTest::newRow("one name for two foods")
            << QStringList{"18\t白砂糖\t\t糖\t\t\t", "20\t酱油\t\t糖\t\t\t"} << "already given on line 2";
        QTest::newRow("unknown zero that is not 0")
            << QStringList{"20\t酱油\t\t\t\tna\twhy"} << "na, which is 5757, not 0";
    }
    void refusesAWrongChoice() {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        Report report;
        try {
            importOlder(table(), choices(lines), ours(), report);
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromStdString(e.what()).contains(message), e.what());
        }
    }

    // Staples go into kind 01 with numbers from 901, whatever the kind's 6th-edition foods
    // are numbered, and the earlier editions' own kinds keep counting from 1.
    void numbersTheStaplesApart() {
        Report report;
        const QList<Food> foods =
            importOlder(table(),
                        choices({"18\t白砂糖\t\t\t\t\t", "01\t花卷\t\t\t\tvitb1,cu=9\tflour; copper misread",
                                 "01\t燕麦片\t\t\t\t\t", "18\t红糖\t\t\t\t\t"}),
                        ours(), report);
        QStringList ids;
        for (const Food& f : foods)
            ids << f.foodid + " " + f.foodname + " " + f.foodkind;
        QCOMPARE(ids, QStringList({"18001 白砂糖 18", "01901 花卷 01", "01902 燕麦片 01", "18002 红糖 18"}));
        // Each staple is listed with the other foods of the earlier editions.
        QCOMPARE(report.older.added.size(), 4);
        QCOMPARE(report.older.added[1].code, QString("01901"));
        QCOMPARE(report.older.added[1].after, QString("01 谷类及制品"));
        QVERIFY(report.older.added[2].why.startsWith("earlier edition"));
        // A garbled number is delivered NULL and listed with the corrections; a 0 named the
        // same way with the unknown zeros.
        const Food* roll = byName(foods, "花卷");
        QVERIFY(roll);
        QCOMPARE(valueText(roll->values[Cu]), QString("NULL"));
        QCOMPARE(valueText(roll->values[Vitb1]), QString("NULL"));
        QCOMPARE(valueText(roll->values[Zn]), QString("0"));
        QStringList corrected;
        for (const Note& n : report.older.corrected)
            corrected << n.code + " " + n.field + " " + n.before + " " + n.after;
        QVERIFY2(corrected.contains("01901 cu 9 NULL"), qPrintable(corrected.join("; ")));
        QStringList zeros;
        for (const Note& n : report.older.unknownZeros)
            zeros << n.code + " " + n.field;
        QVERIFY2(zeros.contains("01901 vitb1"), qPrintable(zeros.join("; ")));
        QVERIFY(!zeros.contains("01901 cu"));

        // The list the program marks them by: every one of them, number and name.
        QCOMPARE(
            earlierEditionListTsv(foods).split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression("^\\d")),
            QStringList({"18001\t白砂糖", "01901\t花卷", "01902\t燕麦片", "18002\t红糖"}));
        QVERIFY(earlierEditionListTsv(foods).startsWith("foodid\tfoodname\n"));
    }

    void refusesAStapleThatClashes_data() {
        QTest::addColumn<QString>("sixthId");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("a 6th-edition food in the staples' numbers") << "01901"
                                                                    << "01\t燕麦片\t\t\t\t\t"
                                                                    << "01901";
        QTest::newRow("the name of a 6th-edition cereal") << "01001"
                                                          << "01\t燕麦片\t\t米饭（蒸，代表值）\t\t\t"
                                                          << "already our food";
        QTest::newRow("a garbled number that is another") << "01001"
                                                          << "01\t花卷\t\t\t\tcu=8\twhy"
                                                          << "which is 9, not 8";
    }
    void refusesAStapleThatClashes() {
        QFETCH(QString, sixthId);
        QFETCH(QString, line);
        QFETCH(QString, message);
        QList<Food> sixth = ours();
        sixth[0].foodid = sixthId;
        Report report;
        try {
            importOlder(table(), choices({line}), sixth, report);
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromStdString(e.what()).contains(message), e.what());
        }
    }

    void keepsItsKindsToItself() {
        QList<Food> sixth = ours();
        sixth[0].foodkind = "16";
        Report report;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 importOlder(table(), choices({"18\t白砂糖\t\t\t\t\t"}), sixth, report));
    }

    void convertsStrengthToAlcohol_data() {
        QTest::addColumn<double>("abv");
        QTest::addColumn<double>("grams");
        QTest::newRow("none") << 0.0 << 0.0;
        QTest::newRow("beer 4 %") << 4.0 << 3.18;   // 4 × 0.789 / 0.994
        QTest::newRow("wine 12 %") << 12.0 << 9.64; // 12 × 0.789 / 0.982
        QTest::newRow("spirit 58 %") << 58.0 << 50.12;
    }
    void convertsStrengthToAlcohol() {
        QFETCH(double, abv);
        QFETCH(double, grams);
        QVERIFY2(std::abs(alcoholGramsPer100g(abv) - grams) < 0.01,
                 qPrintable(QString::number(alcoholGramsPer100g(abv))));
    }

    // A spirit's energy is its alcohol's; without the 7 kcal/g it would fail the check.
    void checksEnergyWithAlcohol() {
        Report report;
        QList<Food> foods = importOlder(table(), choices(kEveryday), ours(), report);
        const Food* spirit = byName(foods, "二锅头[白酒]（58度）");
        QVERIFY(spirit);
        QCOMPARE(spirit->alcohol.value_or(-1), 50.1);
        const EnergyCheck check = checkEnergy(*spirit);
        QVERIFY(check.applicable);
        QVERIFY(check.pass);
        QCOMPARE(check.computed, 7 * 50.1);
        Food sober = *spirit;
        sober.alcohol.reset();
        QVERIFY(!checkEnergy(sober).pass);

        runOlderEnergyCheck(foods, report);
        // Beer's carbohydrate is unknown, so beer is not checked; the other nine are. 黄酒's
        // carbohydrate 0 is taken as a value here, and 1.6 g protein and 12.1 g alcohol
        // give 91 kcal against its 78: an outlier, listed.
        QCOMPARE(report.older.energyApplicable, 9);
        QStringList failed;
        for (const Note& n : report.older.energyFailures)
            failed << n.name;
        QCOMPARE(failed, QStringList({"黄酒"}));
        QCOMPARE(report.older.energyPassed, 8);
    }

    // The whole import, run twice on the real sources, writes the same bytes both times,
    // and those are the files committed under data/.
    void reproducesTheDeliveredData() {
        const QDir repo(qEnvironmentVariable("NURELLE_SOURCE_DIR"));
        QString sources = qEnvironmentVariable("NURELLE_FOOD_SOURCES");
        for (const char* guess : {"../shared/data", "../../shared/data"})
            if (sources.isEmpty() && QDir(repo.filePath(guess)).exists("food-composition-older"))
                sources = repo.filePath(guess);
        if (sources.isEmpty())
            QSKIP("the source tables are not here; set NURELLE_FOOD_SOURCES to their folder");
        ImportSources in;
        in.sixthEditionDir = QDir(sources).filePath("food-composition");
        in.olderTable = QDir(sources).filePath("food-composition-older/foods-older-editions.csv");
        in.olderChoices = repo.filePath("tools/import_foods/older_foods.tsv");
        in.appraisals = repo.filePath("tools/import_foods/appraisals.tsv");
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(first.isValid() && second.isValid());
        const Report report = runImport(in, first.path());
        runImport(in, second.path());
        QVERIFY(report.older.added.size() >= 80);
        QVERIFY(report.older.leftOut.isEmpty());
        for (const char* file :
             {"foodnurti.tsv", "foodkind.tsv", "import_report.md", "sources/earlier_edition.tsv"}) {
            const auto bytes = [&](const QString& dir) {
                QFile f(QDir(dir).filePath(file));
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            };
            const QByteArray written = bytes(first.path());
            QVERIFY2(!written.isEmpty(), file);
            QVERIFY2(written == bytes(second.path()), file);
            QVERIFY2(written == bytes(repo.filePath("data")),
                     qPrintable(QStringLiteral("data/%1 is not what the "
                                               "importer writes")
                                    .arg(file)));
        }
    }

    void isDeterministic() {
        Report first;
        Report second;
        const QList<Food> a = importOlder(table(), choices(kEveryday), ours(), first);
        const QList<Food> b = importOlder(table(), choices(kEveryday), ours(), second);
        QCOMPARE(foodTableTsv(a), foodTableTsv(b));
        QCOMPARE(first.toMarkdown(), second.toMarkdown());
    }
};

QTEST_GUILESS_MAIN(TestOlderEditions)
#include "test_older_editions.moc"
