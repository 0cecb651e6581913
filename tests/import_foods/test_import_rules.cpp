// The importer's cleaning rules, each on a small record written here, so a broken rule
// shows which reading of the transcription it gets wrong.

#include "food_import.h"

#include <QtTest>

using namespace import_foods;

Q_DECLARE_METATYPE(import_foods::ValueKind)

using Fields = QHash<QString, QString>;

namespace {

// A complete, consistent record (大米-like, 346 kcal from 4×7.9 + 9×0.9 + 4×77.2 − 2×0.6);
// each test overrides the keys it is about.
SourceRecord record(const Fields& overrides = {}, const QStringList& without = {}) {
    SourceRecord r;
    r.file = "fixture.json";
    r.fields = {{"foodCode", "012101"}, {"foodName", "粳米（标一）"},
                {"edible", "100"},      {"water", "13.7"},
                {"energyKCal", "346"},  {"energyKJ", "1448"},
                {"protein", "7.9"},     {"fat", "0.9"},
                {"CHO", "77.2"},        {"dietaryFiber", "0.6"},
                {"cholesterol", "0"},   {"ash", "0.6"},
                {"vitaminA", "0"},      {"carotene", "0"},
                {"retinol", "0"},       {"thiamin", "0.16"},
                {"riboflavin", "0.08"}, {"niacin", "1.30"},
                {"vitaminC", "0"},      {"vitaminETotal", "1.01"},
                {"vitaminE1", "0.39"},  {"vitaminE2", "0.62"},
                {"vitaminE3", "Tr"},    {"Ca", "11"},
                {"P", "121"},           {"K", "97"},
                {"Na", "2.4"},          {"Mg", "34"},
                {"Fe", "1.1"},          {"Zn", "1.45"},
                {"Se", "2.50"},         {"Cu", "0.19"},
                {"Mn", "1.36"},         {"remark", "北京"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        r.fields.insert(it.key(), it.value());
    for (const QString& key : without)
        r.fields.remove(key);
    return r;
}

Food food(const QString& code, const QString& name, const QString& remark = {}) {
    Food f;
    f.sourceCode = code;
    f.sourceName = name;
    f.foodname = name;
    f.remark = remark;
    f.foodkind = code.left(2);
    return f;
}

QString valueText(const std::optional<double>& v) {
    return v ? formatNumber(*v) : QStringLiteral("NULL");
}

} // namespace

class TestImportRules : public QObject {
    Q_OBJECT

private slots:
    void parsesValues_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<ValueKind>("kind");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("estimated");
        QTest::newRow("em dash") << "—" << ValueKind::Missing << 0.0 << false;
        QTest::newRow("double em dash") << "——" << ValueKind::Missing << 0.0 << false;
        QTest::newRow("hyphen") << "-" << ValueKind::Missing << 0.0 << false;
        QTest::newRow("empty") << "" << ValueKind::Missing << 0.0 << false;
        QTest::newRow("trace") << "Tr" << ValueKind::Trace << 0.0 << false;
        QTest::newRow("trace with blanks") << " Tr " << ValueKind::Trace << 0.0 << false;
        QTest::newRow("estimated") << "899*" << ValueKind::Number << 899.0 << true;
        QTest::newRow("decimal") << "0.15" << ValueKind::Number << 0.15 << false;
        QTest::newRow("two numbers") << "1.2 3.4" << ValueKind::Fault << 0.0 << false;
        QTest::newRow("stray letter") << "12a" << ValueKind::Fault << 0.0 << false;
        QTest::newRow("negative") << "-0.8" << ValueKind::Fault << 0.0 << false;
        QTest::newRow("dotted trace") << ".Tr" << ValueKind::Fault << 0.0 << false;
        QTest::newRow("word") << "un" << ValueKind::Fault << 0.0 << false;
    }
    void parsesValues() {
        QFETCH(QString, raw);
        QFETCH(ValueKind, kind);
        QFETCH(double, number);
        QFETCH(bool, estimated);
        const ParsedValue value = parseValue(raw);
        QCOMPARE(value.kind, kind);
        if (value.hasNumber())
            QCOMPARE(value.number, number);
        QCOMPARE(value.estimated, estimated);
    }

    void formatsNumbersPlainly_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 346.0 << "346";
        QTest::newRow("trailing zeros") << 2.0 << "2";
        QTest::newRow("decimals") << 0.15 << "0.15";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("large") << 2511.7 << "2511.7";
    }
    void formatsNumbersPlainly() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatNumber(value), text);
    }

    void computesRetinolEquivalents_data() {
        QTest::addColumn<QString>("retinol");
        QTest::addColumn<QString>("carotene");
        QTest::addColumn<QString>("re");
        QTest::newRow("carotene only") << "0"
                                       << "580"
                                       << "96.67";
        QTest::newRow("both") << "10"
                              << "60"
                              << "20";
        QTest::newRow("trace retinol") << "Tr"
                                       << "120"
                                       << "20";
        QTest::newRow("trace carotene") << "12"
                                        << "Tr"
                                        << "12";
        QTest::newRow("carotene not measured") << "840"
                                               << "—"
                                               << "NULL";
        QTest::newRow("retinol not measured") << "—"
                                              << "300"
                                              << "NULL";
        QTest::newRow("fault") << "12a"
                               << "60"
                               << "NULL";
    }
    void computesRetinolEquivalents() {
        QFETCH(QString, retinol);
        QFETCH(QString, carotene);
        QFETCH(QString, re);
        QCOMPARE(valueText(retinolEquivalents(parseValue(retinol), parseValue(carotene))), re);
    }

    void takesVitaminAFromRaeOnlyAsFallback() {
        Report report;
        std::optional<Food> known =
            cleanRecord(record({{"vitaminA", "5"}, {"retinol", "0"}, {"carotene", "60"}}), report);
        QVERIFY(known);
        QCOMPARE(valueText(known->values[Vita]), QString("10"));
        QVERIFY(report.vitaFromRae.isEmpty());

        std::optional<Food> fallback =
            cleanRecord(record({{"vitaminA", "840"}, {"retinol", "840"}, {"carotene", "—"}}), report);
        QVERIFY(fallback);
        QCOMPARE(valueText(fallback->values[Vita]), QString("840"));
        QCOMPARE(report.vitaFromRae.size(), 1);
        QCOMPARE(report.vitaFromRae.first().code, QString("012101"));
    }

    // A value that is not one number becomes NULL, is reported, and leaves the rest alone.
    void setsFaultyValuesNull_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("raw");
        QTest::newRow("two numbers in iron") << "Fe" << int(Fe) << "1.2 3.4";
        QTest::newRow("letter in calcium") << "Ca" << int(Ca) << "12a";
        QTest::newRow("sign in zinc") << "Zn" << int(Zn) << "-0.8";
    }
    void setsFaultyValuesNull() {
        QFETCH(QString, key);
        QFETCH(int, field);
        QFETCH(QString, raw);
        Report report;
        const std::optional<Food> f = cleanRecord(record({{key, raw}}), report);
        QVERIFY(f);
        QVERIFY(!f->values[field]);
        QCOMPARE(report.faults.size(), 1);
        QCOMPARE(report.faults.first().field, fieldColumn(Field(field)));
        QCOMPARE(valueText(f->values[Protein]), QString("7.9"));
    }

    void mapsMarkersToNullAndZero() {
        Report report;
        const std::optional<Food> f =
            cleanRecord(record({{"vitaminC", "—"}, {"Se", "Tr"}, {"Na", "6.8*"}, {"Cu", ""}}), report);
        QVERIFY(f);
        QVERIFY(!f->values[Vitc]);
        QCOMPARE(valueText(f->values[Se]), QString("0"));
        QCOMPARE(valueText(f->values[Na]), QString("6.8"));
        QVERIFY(!f->values[Cu]);
        QVERIFY(report.faults.isEmpty());
    }

    void recoversEnergyFromKilojoules() {
        Report report;
        const std::optional<Food> f =
            cleanRecord(record({{"energyKCal", "un"}, {"energyKJ", "1335"}}), report);
        QVERIFY(f);
        QCOMPARE(valueText(f->values[Energy]), QString("319"));
        QCOMPARE(report.corrected.size(), 1);
        QVERIFY(report.faults.isEmpty());
    }

    void swapsKcalAndKilojoules() {
        Report report;
        // 罗勒-like: 108 in the kcal column, 26 in the kJ column; 26 × 4.184 = 108.8.
        const std::optional<Food> f =
            cleanRecord(record({{"energyKCal", "108"}, {"energyKJ", "26"}}), report);
        QVERIFY(f);
        QCOMPARE(valueText(f->values[Energy]), QString("26"));
        QCOMPARE(report.corrected.size(), 1);

        // A small kJ that does not match the kcal is no swap: it stays as transcribed.
        Report untouched;
        const std::optional<Food> g =
            cleanRecord(record({{"energyKCal", "108"}, {"energyKJ", "60"}}), untouched);
        QCOMPARE(valueText(g->values[Energy]), QString("108"));
        QVERIFY(untouched.corrected.isEmpty());
    }

    void realignsHeadShiftedRight() {
        Report report;
        // 豆肝尖: every value of the head sits one column to the right.
        const std::optional<Food> f = cleanRecord(record({{"edible", "-"},
                                                          {"water", "100"},
                                                          {"energyKCal", "57.6"},
                                                          {"energyKJ", "203"},
                                                          {"protein", "849"},
                                                          {"fat", "17.2"},
                                                          {"CHO", "12.0"},
                                                          {"dietaryFiber", "9.4"},
                                                          {"cholesterol", "5.7"}}),
                                                  report);
        QVERIFY(f);
        QCOMPARE(valueText(f->values[Foodish]), QString("100"));
        QCOMPARE(valueText(f->values[Water]), QString("57.6"));
        QCOMPARE(valueText(f->values[Energy]), QString("203"));
        QCOMPARE(valueText(f->values[Protein]), QString("17.2"));
        QCOMPARE(valueText(f->values[Fat]), QString("12"));
        QCOMPARE(valueText(f->values[Carbohydra]), QString("9.4"));
        QVERIFY(checkEnergy(*f).pass);
        // Where the tail realigns is unknown, so its values are not delivered.
        QVERIFY(!f->values[Ca]);
        QVERIFY(!f->values[Vitb1]);
    }

    void rejectsUnprovenHeadShift() {
        Report report;
        // A protein of 849 g with kcal/kJ that do not agree when shifted: no reading is proven.
        const std::optional<Food> f = cleanRecord(record({{"protein", "849"}, {"energyKJ", "1448"}}), report);
        QVERIFY(f);
        QVERIFY(!f->values[Protein]);
        QCOMPARE(valueText(f->values[Energy]), QString("346"));
        QCOMPARE(report.faults.size(), 1);
    }

    void realignsMissingRiboflavin_data() {
        QTest::addColumn<Fields>("overrides");
        QTest::addColumn<QString>("vitb1");
        QTest::addColumn<QString>("vitb2");
        QTest::addColumn<QString>("vita");
        // 黑米: the retinol column holds the thiamin in mg, thiamin holds riboflavin.
        QTest::newRow("retinol holds thiamin")
            << Fields{{"vitaminA", "—"}, {"carotene", "0"}, {"retinol", "0.33"}, {"thiamin", "0.13"}}
            << "0.33"
            << "0.13"
            << "NULL";
        // 罗勒: ash holds the vitamin A that carotene / 6 gives; everything up to thiamin moves.
        QTest::newRow("ash holds vitamin A") << Fields{{"ash", "410"},
                                                       {"vitaminA", "2460"},
                                                       {"carotene", "0"},
                                                       {"retinol", "—"},
                                                       {"thiamin", "0.05"}}
                                             << "NULL"
                                             << "0.05"
                                             << "410";
        // An ash of hundreds of grams that no carotene explains: nothing can be placed.
        QTest::newRow("ash unexplained") << Fields{{"ash", "245"},
                                                   {"vitaminA", "—"},
                                                   {"carotene", "0.33"},
                                                   {"retinol", "0.33"},
                                                   {"thiamin", "2.12"}}
                                         << "NULL"
                                         << "NULL"
                                         << "NULL";
        // Nothing shows a shift: thiamin stays, riboflavin is unknown.
        QTest::newRow("no evidence of a shift") << Fields{{"retinol", "Tr"}, {"thiamin", "0.67"}} << "0.67"
                                                << "NULL"
                                                << "0";
    }
    void realignsMissingRiboflavin() {
        QFETCH(Fields, overrides);
        QFETCH(QString, vitb1);
        QFETCH(QString, vitb2);
        QFETCH(QString, vita);
        Report report;
        const std::optional<Food> f = cleanRecord(record(overrides, {"riboflavin"}), report);
        QVERIFY(f);
        QCOMPARE(valueText(f->values[Vitb1]), vitb1);
        QCOMPARE(valueText(f->values[Vitb2]), vitb2);
        QCOMPARE(valueText(f->values[Vita]), vita);
        QCOMPARE(valueText(f->values[Vitpp]), QString("1.3")); // after the gap, columns are right
        QVERIFY(!report.corrected.isEmpty() || !report.missingKeys.isEmpty());
    }

    void reportsMissingThiaminKey() {
        Report report;
        const std::optional<Food> f = cleanRecord(record({}, {"thiamin"}), report);
        QVERIFY(f);
        QVERIFY(!f->values[Vitb1]);
        QCOMPARE(valueText(f->values[Vitb2]), QString("0.08"));
        QCOMPARE(report.missingKeys.size(), 1);
        QCOMPARE(report.missingKeys.first().field, QString("vitb1"));
    }

    void dropsRecordsThatCannotBePlaced_data() {
        QTest::addColumn<Fields>("overrides");
        QTest::addColumn<QStringList>("without");
        QTest::newRow("two keys lost") << Fields{} << QStringList{"thiamin", "riboflavin"};
        QTest::newRow("truncated code") << Fields{{"foodCode", "08110x"}} << QStringList{};
        QTest::newRow("no name") << Fields{{"foodName", "  "}} << QStringList{};
    }
    void dropsRecordsThatCannotBePlaced() {
        QFETCH(Fields, overrides);
        QFETCH(QStringList, without);
        Report report;
        QVERIFY(!cleanRecord(record(overrides, without), report));
        QCOMPARE(report.dropped.size(), 1);
    }

    void takesOriginFromMnColumn() {
        Report report;
        const std::optional<Food> f = cleanRecord(record({{"Mn", "上海"}}, {"remark"}), report);
        QVERIFY(f);
        QCOMPARE(f->remark, QString("上海"));
    }

    void joinsSplitRecords() {
        SourceRecord head;
        head.fields = {
            {"foodCode", "08110x"}, {"foodName", "猪肉（瘦）"}, {"protein", "20.7"}, {"thiamin", "0.31"}};
        SourceRecord tail;
        tail.fields = {
            {"foodCode", "081110x"}, {"foodName", "猪肉（瘦）"}, {"niacin", "5.30"}, {"Se", "8.32"}};
        SourceRecord other = record();
        Report report;
        const QList<SourceRecord> joined = mergeSplitRecords({head, other, tail}, report);
        QCOMPARE(joined.size(), 2);
        QCOMPARE(joined[0].code(), QString("081110x"));
        QCOMPARE(joined[0].value("protein"), QString("20.7"));
        QCOMPARE(joined[0].value("niacin"), QString("5.30"));
        QCOMPARE(report.merged.size(), 1);

        // Two real foods that share a name overlap in their keys and stay apart.
        Report none;
        QCOMPARE(mergeSplitRecords({record(), record({{"foodCode", "012102"}})}, none).size(), 2);
        QVERIFY(none.merged.isEmpty());
    }

    void tidiesNames_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("tidy");
        QTest::newRow("blank before bracket") << "草菇 [大黑头细花草、稻菇]"
                                              << "草菇[大黑头细花草、稻菇]";
        QTest::newRow("ascii parentheses") << "蜂蛹 (油蜂，干)"
                                           << "蜂蛹（油蜂，干）";
        QTest::newRow("ascii commas") << "纯牛奶(全脂,光明纯牛奶)"
                                      << "纯牛奶（全脂，光明纯牛奶）";
        QTest::newRow("blanks inside brackets") << "鸡肫 [ 鸡胗 ]"
                                                << "鸡肫[鸡胗]";
        QTest::newRow("blank between latin words kept") << "猪肉（瘦，fat 8g）"
                                                        << "猪肉（瘦，fat 8g）";
        QTest::newRow("blank before latin dropped") << "惠氏 S-26金装"
                                                    << "惠氏S-26金装";
        QTest::newRow("lenticular brackets") << "橘【金橘】"
                                             << "橘[金橘]";
        QTest::newRow("already tidy") << "粳米（标一）"
                                      << "粳米（标一）";
    }
    void tidiesNames() {
        QFETCH(QString, source);
        QFETCH(QString, tidy);
        QCOMPARE(tidyName(source), tidy);
    }

    void makesNamesUnique_data() {
        QTest::addColumn<QStringList>("names");   // in code order
        QTest::addColumn<QStringList>("remarks"); // "" for none
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("distinct origins")
            << QStringList{"栗子[板栗]", "栗子[板栗]", "大米"} << QStringList{"河南", "山东", "北京"}
            << QStringList{"栗子[板栗]（河南）", "栗子[板栗]（山东）", "大米"};
        QTest::newRow("origin inside the last bracket")
            << QStringList{"桂圆（干）", "桂圆（干）"} << QStringList{"福建", "广东"}
            << QStringList{"桂圆（干，福建）", "桂圆（干，广东）"};
        QTest::newRow("no origins: first keeps the name")
            << QStringList{"黄豆芽", "黄豆芽", "黄豆芽"} << QStringList{"", "", ""}
            << QStringList{"黄豆芽", "黄豆芽（2）", "黄豆芽（3）"};
        QTest::newRow("one origin") << QStringList{"腐竹", "腐竹"} << QStringList{"", "广西"}
                                    << QStringList{"腐竹", "腐竹（广西）"};
        QTest::newRow("same origin twice")
            << QStringList{"酥油", "酥油"} << QStringList{"青海", "青海"} << QStringList{"酥油", "酥油（2）"};
        QTest::newRow("origin name already taken")
            << QStringList{"香米（泰国）", "香米", "香米"} << QStringList{"", "泰国", ""}
            << QStringList{"香米（泰国）", "香米", "香米（2）"};
    }
    void makesNamesUnique() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, remarks);
        QFETCH(QStringList, expected);
        QList<Food> foods;
        for (int i = 0; i < names.size(); ++i)
            foods << food(QStringLiteral("0100%1").arg(i + 1), names[i], remarks[i]);
        Report report;
        disambiguateNames(foods, report);
        QStringList result;
        for (const Food& f : foods)
            result << f.foodname;
        QCOMPARE(result, expected);
        for (const Note& note : report.renamed)
            QVERIFY(note.before != note.after);
    }

    void numbersFoodsWithinTheirKind() {
        QList<Food> foods = {food("031101", "黄豆"), food("012102", "粳米（标二）"),
                             food("012001x", "稻米（代表值）"), food("012101", "粳米（标一）"),
                             food("219001", "蜂蜜")};
        assignFoodIds(foods);
        QStringList pairs;
        for (const Food& f : foods)
            pairs << f.sourceCode + "=" + f.foodid;
        QCOMPARE(pairs, (QStringList{"012001x=01001", "012101=01002", "012102=01003", "031101=03001",
                                     "219001=21001"}));
    }

    void checksEnergy_data() {
        QTest::addColumn<double>("energy");
        QTest::addColumn<double>("protein");
        QTest::addColumn<double>("fat");
        QTest::addColumn<double>("carbohydrate");
        QTest::addColumn<double>("fibre"); // < 0: not given
        QTest::addColumn<bool>("pass");
        QTest::newRow("rice") << 346.0 << 7.9 << 0.9 << 77.2 << 0.6 << true;
        QTest::newRow("dried mushroom, fibre at 2 kcal/g") << 274.0 << 20.0 << 1.2 << 61.7 << 31.6 << true;
        QTest::newRow("dried mushroom, fibre unknown") << 274.0 << 20.0 << 1.2 << 61.7 << -1.0 << false;
        QTest::newRow("edge 15 % below") << 100.0 << 0.0 << 0.0 << 28.75 << -1.0 << true;
        QTest::newRow("just over 15 %") << 100.0 << 0.0 << 0.0 << 29.0 << -1.0 << false;
        QTest::newRow("zero energy, nothing in it") << 0.0 << 0.0 << 0.0 << 0.0 << -1.0 << true;
    }
    void checksEnergy() {
        QFETCH(double, energy);
        QFETCH(double, protein);
        QFETCH(double, fat);
        QFETCH(double, carbohydrate);
        QFETCH(double, fibre);
        QFETCH(bool, pass);
        Food f = food("012101", "粳米（标一）");
        f.values[Energy] = energy;
        f.values[Protein] = protein;
        f.values[Fat] = fat;
        f.values[Carbohydra] = carbohydrate;
        if (fibre >= 0)
            f.fibre = fibre;
        const EnergyCheck check = checkEnergy(f);
        QVERIFY(check.applicable);
        QCOMPARE(check.pass, pass);
    }

    void skipsEnergyCheckWithoutTheFourValues() {
        Food f = food("012101", "粳米（标一）");
        f.values[Energy] = 346;
        f.values[Fat] = 0.9;
        f.values[Carbohydra] = 77.2;
        QVERIFY(!checkEnergy(f).applicable);
    }

    void writesFoodRows() {
        Food f = food("012101", "粳米\t（标一）");
        f.foodid = "01002";
        f.dm = "JMBY";
        f.values[Energy] = 345;
        f.values[Vitb1] = 0.16;
        const QStringList lines = foodTableTsv({f}).split('\n');
        QCOMPARE(lines.size(), 3); // header, row, and the empty piece after the last \n
        QCOMPARE(lines[0].split('\t').size(), 23);
        const QStringList cells = lines[1].split('\t');
        QCOMPARE(cells.size(), 23);
        QCOMPARE(cells[0], QString("01002"));
        QCOMPARE(cells[1], QString("粳米\\t（标一）"));
        QCOMPARE(cells[3], QString("01"));
        QCOMPARE(cells[4], QString()); // foodish NULL
        QCOMPARE(cells[5], QString("345"));
        QCOMPARE(cells[12], QString("0.16"));
    }

    void writesOneKindRowPerKindPresent() {
        QCOMPARE(foodKindTsv({food("012101", "a"), food("031101", "b"), food("012102", "c")}),
                 QString("foodkindid\tfoodkindname\n01\t谷类及制品\n03\t干豆类及制品\n"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, foodKindTsv({food("991101", "x")}));
    }

    void checksAppraisalTable_data() {
        QTest::addColumn<int>("dropId"); // the nutrient whose ">110" row is changed
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete") << 0 << QString() << true;
        QTest::newRow("missing pair") << 7 << QString() << false;
        QTest::newRow("unknown range") << 7 << "7\t>120\t维生素C\t摄入过量\t文字。" << false;
        QTest::newRow("empty text") << 7 << "7\t>110\t维生素C\t摄入过量\t " << false;
        QTest::newRow("too few cells") << 7 << "7\t>110\t维生素C" << false;
        QTest::newRow("nutrient 15") << 7 << "15\t>110\t维生素C\t摄入过量\t文字。" << false;
    }
    void checksAppraisalTable() {
        QFETCH(int, dropId);
        QFETCH(QString, replacement);
        QFETCH(bool, valid);
        QString tsv = "z_id\trange\tcontent\trg_name\tappraise\n";
        for (int id = 1; id <= 14; ++id) {
            tsv += QStringLiteral("%1\t<90\t名\t摄入不足\t文字。\n").arg(id);
            if (id == dropId) {
                if (!replacement.isEmpty())
                    tsv += replacement + "\n";
            } else {
                tsv += QStringLiteral("%1\t>110\t名\t摄入过量\t文字。\n").arg(id);
            }
        }
        if (valid)
            QCOMPARE(checkedAppraisals(tsv), tsv);
        else
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, checkedAppraisals(tsv));
    }
};

QTEST_GUILESS_MAIN(TestImportRules)
#include "test_import_rules.moc"
