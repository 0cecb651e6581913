// The delivered food table, its kinds and the appraisal texts, as committed under data/:
// what the diet record, the food windows and the analysis rely on.

#include <QtTest>

#include <QRegularExpression>

#include "store/tsv.h"

namespace {

struct Table {
    QStringList columns;
    QList<QHash<QString, QString>> rows;
};

// Reads data/<name>.tsv. A file that cannot be read, or whose form is wrong, is thrown
// as a message and fails the case that asked for it, not the whole run.
Table readTable(const QString& name) {
    Table table;
    const QString dir = qEnvironmentVariable("NURELLE_SOURCE_DIR");
    if (dir.isEmpty())
        throw std::runtime_error("NURELLE_SOURCE_DIR is not set");
    QFile file(dir + "/data/" + name + ".tsv");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        throw std::runtime_error(file.fileName().toStdString() + " starts with a byte order mark");
    if (!bytes.endsWith('\n') || bytes.contains('\r'))
        throw std::runtime_error(file.fileName().toStdString() + ": lines must end with \\n only");
    // The same reader as the store builder's, so the test sees what the store will hold.
    const store::TsvTable tsv = store::parseTsv(bytes, file.fileName());
    table.columns = tsv.columns;
    for (const QVector<QVariant>& cells : tsv.rows) {
        QHash<QString, QString> row;
        for (int c = 0; c < cells.size(); ++c)
            row.insert(table.columns[c], cells[c].toString());
        table.rows << row;
    }
    return table;
}

const QStringList kNumericColumns = {"foodish", "energy", "protein", "fat",  "carbohydra", "water", "vita",
                                     "vite",    "vitb1",  "vitb2",   "vitc", "vitpp",      "ca",    "fe",
                                     "zn",      "cu",     "mg",      "na",   "se"};

} // namespace

class TestDeliveredFoods : public QObject {
    Q_OBJECT

    Table foods;
    Table kinds;
    Table appraisals;

private slots:
    void initTestCase() {
        try {
            foods = readTable("foodnurti");
            kinds = readTable("foodkind");
            appraisals = readTable("app_pj");
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

    void hasTheTableColumns() {
        QCOMPARE(foods.columns, QStringList({"foodid", "foodname", "dm", "foodkind"}) + kNumericColumns);
        QCOMPARE(kinds.columns, QStringList({"foodkindid", "foodkindname"}));
        QCOMPARE(appraisals.columns, QStringList({"z_id", "range", "content", "rg_name", "appraise"}));
    }

    void holdsTheWholeTable() {
        QVERIFY2(foods.rows.size() >= 1800, qPrintable(QString::number(foods.rows.size())));
    }

    // The food maintenance window accepts a number of 5 characters whose first two digits
    // are at most 28, and the kind filters find a food by its foodkind.
    void numbersFoodsByKind() {
        QSet<QString> kindIds;
        for (const auto& kind : kinds.rows) {
            QVERIFY(!kind["foodkindname"].isEmpty());
            kindIds.insert(kind["foodkindid"]);
        }
        static const QRegularExpression form("^\\d{5}$");
        QSet<QString> ids;
        for (const auto& food : foods.rows) {
            const QString id = food["foodid"];
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            QVERIFY2(!ids.contains(id), qPrintable("repeated foodid " + id));
            ids.insert(id);
            QCOMPARE(id.left(2), food["foodkind"]);
            QVERIFY2(id.left(2).toInt() <= 28, qPrintable(id));
            QVERIFY2(kindIds.contains(food["foodkind"]), qPrintable(id));
        }
    }

    void listsOnlyKindsThatHaveFoods() {
        QSet<QString> used;
        for (const auto& food : foods.rows)
            used.insert(food["foodkind"]);
        QCOMPARE(kinds.rows.size(), used.size());
    }

    // The diet record, the analysis and the food card find a food by its exact name.
    void namesAreUniqueAndTidy() {
        QSet<QString> names;
        for (const auto& food : foods.rows) {
            const QString name = food["foodname"];
            QVERIFY(!name.isEmpty());
            QVERIFY2(!names.contains(name), qPrintable("repeated name " + name));
            names.insert(name);
            QVERIFY2(name == name.trimmed() && !name.contains("  "), qPrintable(name));
            QVERIFY2(!name.contains('(') && !name.contains(')'), qPrintable(name));
        }
    }

    void everyChineseNameHasAShortCode() {
        static const QRegularExpression han("\\p{Han}");
        static const QRegularExpression code("^[A-Z0-9]+$");
        for (const auto& food : foods.rows) {
            if (!han.match(food["foodname"]).hasMatch())
                continue;
            QVERIFY2(code.match(food["dm"]).hasMatch(), qPrintable(food["foodname"] + " -> " + food["dm"]));
        }
    }

    void valuesArePlainNumbersOrNull() {
        static const QRegularExpression plain("^\\d+(\\.\\d+)?$");
        for (const auto& food : foods.rows) {
            for (const QString& column : kNumericColumns) {
                const QString value = food[column];
                QVERIFY2(value.isEmpty() || plain.match(value).hasMatch(),
                         qPrintable(food["foodid"] + " " + column + " = " + value));
            }
            for (const char* column : {"protein", "fat", "carbohydra", "water", "foodish"})
                QVERIFY2(food[column].isEmpty() || food[column].toDouble() <= 100,
                         qPrintable(food["foodid"] + " " + column));
        }
    }

    // Stated energy against 4/9/4 kcal per gram. The importer also counts fibre at 2 kcal/g,
    // which the delivered table does not carry, so this is the stricter form of its check.
    void energyAgreesWithTheMacronutrients() {
        int applicable = 0;
        int passed = 0;
        for (const auto& food : foods.rows) {
            const QStringList keys = {"energy", "protein", "fat", "carbohydra"};
            if (std::any_of(keys.begin(), keys.end(), [&](const QString& k) { return food[k].isEmpty(); }))
                continue;
            ++applicable;
            const double stated = food["energy"].toDouble();
            const double computed = 4 * food["protein"].toDouble() + 9 * food["fat"].toDouble() +
                                    4 * food["carbohydra"].toDouble();
            if (stated > 0 ? std::abs(stated - computed) <= 0.15 * stated : computed <= 1)
                ++passed;
        }
        QVERIFY(applicable >= 1700);
        QVERIFY2(passed >= 0.9 * applicable,
                 qPrintable(QStringLiteral("%1 of %2").arg(passed).arg(applicable)));
    }

    void knownFoodsCarryTheirValues() {
        // Spot checks against the printed tables, through the whole import path.
        QHash<QString, QHash<QString, QString>> byName;
        for (const auto& food : foods.rows)
            byName.insert(food["foodname"], food);
        QVERIFY(byName.contains("稻米（代表值）"));
        QCOMPARE(byName["稻米（代表值）"]["energy"], QString("346"));
        QCOMPARE(byName["稻米（代表值）"]["dm"], QString("DM")); // the own name only
        QCOMPARE(byName["稻米（代表值）"]["foodid"].left(2), QString("01"));
        // 豆角（鲜，白）: RE = 0 + 580 / 6, not the source's RAE of 48.
        QCOMPARE(byName["豆角（鲜，白）"]["vita"], QString("96.67"));
    }

    // The kinds the 6th edition lacks, filled from the earlier editions, under the tables'
    // own numbers and names.
    void holdsTheKindsOfTheEarlierEditions_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("snacks") << "14"
                                << "小吃、甜饼";
        QTest::newRow("fast foods") << "15"
                                    << "速食食品";
        QTest::newRow("drinks") << "16"
                                << "饮料类";
        QTest::newRow("alcoholic drinks") << "17"
                                          << "含酒精饮料";
        QTest::newRow("sugars") << "18"
                                << "糖、蜜饯类";
        QTest::newRow("condiments") << "20"
                                    << "调味品类";
    }
    void holdsTheKindsOfTheEarlierEditions() {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QString kindName;
        for (const auto& kind : kinds.rows)
            if (kind["foodkindid"] == id)
                kindName = kind["foodkindname"];
        QCOMPARE(kindName, name);
        int count = 0;
        for (const auto& food : foods.rows)
            count += food["foodkind"] == id;
        QVERIFY2(count >= 5, qPrintable(QString::number(count)));
    }

    // Every food of those kinds, and the staples of kind 01 it lacks, are listed in the
    // import report as taken from the earlier editions, with their source names; and the
    // same foods, by number and name, in the list by which the food card marks them.
    void reportsTheSourceOfEachEarlierEditionFood() {
        QFile file(qEnvironmentVariable("NURELLE_SOURCE_DIR") + "/data/import_report.md");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(file.readAll());
        const qsizetype start = report.indexOf("## Foods from the earlier editions");
        QVERIFY(start >= 0);
        const QString section = report.mid(start, report.indexOf("\n### ", start) - start);
        static const QRegularExpression rowForm(
            "^\\| (\\d{5}) \\| (.+?) \\| (.+?) \\| (\\d\\d) .+? \\| earlier edition",
            QRegularExpression::MultilineOption);
        QHash<QString, QString> listed; // foodid -> name
        for (auto it = rowForm.globalMatch(section); it.hasNext();) {
            const auto m = it.next();
            QVERIFY2(!m.captured(3).isEmpty(), qPrintable(m.captured(0)));
            QCOMPARE(m.captured(1).left(2), m.captured(4));
            listed.insert(m.captured(1), m.captured(2));
        }

        QHash<QString, QString> marked; // foodid -> name, from the list the program embeds
        try {
            const Table list = readTable("sources/earlier_edition");
            QCOMPARE(list.columns, QStringList({"foodid", "foodname"}));
            for (const auto& row : list.rows)
                marked.insert(row["foodid"], row["foodname"]);
            QCOMPARE(marked.size(), list.rows.size());
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(marked, listed);

        const QStringList olderKinds = {"14", "15", "16", "17", "18", "20"};
        int older = 0;
        QStringList staples;
        for (const auto& food : foods.rows) {
            const QString id = food["foodid"];
            if (olderKinds.contains(food["foodkind"])) {
                ++older;
                QVERIFY2(listed.value(id) == food["foodname"], qPrintable(id));
            } else if (listed.contains(id)) {
                // A staple: in kind 01, in the numbers no 6th-edition food takes.
                QCOMPARE(listed.value(id), food["foodname"]);
                QCOMPARE(food["foodkind"], QString("01"));
                QVERIFY2(id.mid(2).toInt() >= 901, qPrintable(id));
                staples << food["foodname"];
            } else {
                QVERIFY2(id.mid(2).toInt() < 901, qPrintable(id));
            }
        }
        QCOMPARE(listed.size(), older + staples.size());
        QVERIFY2(older >= 80 && older <= 150, qPrintable(QString::number(older)));
        // The everyday staples a record needs, by the start of their names.
        for (const char* staple : {"馒头", "花卷", "烙饼", "米饭", "籼米饭", "面条（煮", "燕麦片"}) {
            const QString prefix = QString::fromUtf8(staple);
            bool found = false;
            for (const auto& food : foods.rows)
                found = found || food["foodname"].startsWith(prefix);
            QVERIFY2(found, staple);
        }
        QVERIFY2(staples.size() >= 6, qPrintable(staples.join(u',')));
    }

    // The importer's energy check of the 6th-edition foods, counted apart from the earlier
    // editions' foods: still 96 % within 15 %.
    void keepsTheSixthEditionEnergyCheck() {
        QFile file(qEnvironmentVariable("NURELLE_SOURCE_DIR") + "/data/import_report.md");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString report = QString::fromUtf8(file.readAll());
        static const QRegularExpression line(
            "\\| 6th edition energy check: within 15 % \\| (\\d+) \\((\\d+\\.\\d) %\\) \\|");
        const auto m = line.match(report);
        QVERIFY(m.hasMatch());
        QVERIFY2(m.captured(2).toDouble() >= 96.0, qPrintable(m.captured(0)));
        QVERIFY(report.contains("| earlier editions energy check: within 15 % |"));
    }

    void knownEarlierEditionFoodsCarryTheirValues_data() {
        QTest::addColumn<QString>("food");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("sugar energy") << "白砂糖"
                                      << "energy"
                                      << "400";
        QTest::newRow("sugar short code") << "白砂糖"
                                          << "dm"
                                          << "BST";
        QTest::newRow("soy sauce sodium") << "酱油"
                                          << "na"
                                          << "5757";
        QTest::newRow("salt sodium from its ash") << "盐[食盐、加碘食盐]"
                                                  << "na"
                                                  << "39301";
        QTest::newRow("beer water unknown") << "啤酒"
                                            << "water"
                                            << "";
        QTest::newRow("beer energy") << "啤酒"
                                     << "energy"
                                     << "36";
        QTest::newRow("sesame paste sodium unknown") << "芝麻酱"
                                                     << "na"
                                                     << "";
        QTest::newRow("pepper RE") << "花椒"
                                   << "vita"
                                   << "23.33";
        QTest::newRow("steamed bun energy") << "馒头（蒸，标准粉）"
                                            << "energy"
                                            << "233";
        QTest::newRow("steamed bun niacin unknown") << "馒头（蒸，标准粉）"
                                                    << "vitpp"
                                                    << "";
        QTest::newRow("steamed roll's garbled copper unknown") << "花卷"
                                                               << "cu"
                                                               << "";
        QTest::newRow("oat flakes calcium") << "燕麦片"
                                            << "ca"
                                            << "186";
        QTest::newRow("boiled noodles short code") << "面条（煮，富强粉）"
                                                   << "dm"
                                                   << "MT";
        QTest::newRow("eaten whole") << "油条"
                                     << "foodish"
                                     << "100";
    }
    void knownEarlierEditionFoodsCarryTheirValues() {
        QFETCH(QString, food);
        QFETCH(QString, column);
        QFETCH(QString, value);
        for (const auto& row : foods.rows) {
            if (row["foodname"] != food)
                continue;
            QCOMPARE(row[column], value);
            return;
        }
        QFAIL(qPrintable("no food " + food));
    }

    void appraisesEveryNutrientBothWays() {
        QHash<QString, QString> texts;
        for (const auto& row : appraisals.rows) {
            QVERIFY(!row["content"].isEmpty());
            QVERIFY(!row["rg_name"].isEmpty());
            texts[row["z_id"] + row["range"]] += row["appraise"];
        }
        for (int id = 1; id <= 14; ++id) {
            for (const QString range : {"<90", ">110"}) {
                const QString text = texts.value(QString::number(id) + range);
                QVERIFY2(text.count(u'。') >= 2 && text.size() >= 60,
                         qPrintable(QStringLiteral("nutrient %1, %2: \"%3\"").arg(id).arg(range, text)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestDeliveredFoods)
#include "test_delivered_foods.moc"
