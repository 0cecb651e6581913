// The intake analysis over a year of meals: 365 days x 20 entries (7,300) over the
// delivered foods, from the sums through the stored results and the pie picture, side by
// side with one aggregate SQL join that computes the same 14 sums, wall-clock and CPU
// time; then the summary report's statement on the same store, side by side with the same
// statement in the sqlcipher shell when it is installed. Works on a copy of the given
// store. Each goal ends as one "bench-row:" line.
//   bench_analysis <store path> [runs]
#include "analysis/food_guide.h"
#include "analysis/intake_analysis.h"
#include "analysis/summary_report.h"
#include "common/config.h"
#include "reports/charts.h"
#include "reports/food_guide_chart.h"
#include "reports/report_runner.h"
#include "store/database.h"
#include "store/query.h"
#include "store/statement.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// Fills a copied store with a made-up year of meals, then times the analysis against plain SQL
// that computes comparable sums on the same connection. fillRecord and writeFoodLayers must run
// before the timed loop, because the measures read the entries and the layer join reads the
// temporary table. measure() collects the times of each run, and median() reduces them to the
// figures that are printed and judged; it gives 0 for an empty list. After the loop the sums of
// both ways are compared, so a fast but different result shows up as a relative difference.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double cpuNowMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t); // every thread of the process
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Wall-clock and CPU milliseconds of each run of one measure.
struct Times {
    std::vector<double> wall, cpu;
    double wallMs() const { return median(wall); }
    double cpuMs() const { return median(cpu); }
};

// Calls may be nested: an outer measure also counts the inner ones with their small bookkeeping.
// Times are stored after work() returns, so a run that throws leaves no entry.
void measure(Times& times, const std::function<void()>& work) {
    QElapsedTimer t;
    const double cpu = cpuNowMs();
    t.start();
    work();
    times.wall.push_back(double(t.nsecsElapsed()) / 1e6);
    times.cpu.push_back(cpuNowMs() - cpu);
}

double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// One line of the table of goals: what, ours, yardstick, ratio, goal, verdict.
void benchRow(const QString& what, double ours, double yardstick, double goal) {
    // A yardstick of 0 or less gives ratio 0, which would pass the goal, so the verdict tests the
    // yardstick again. With 12 ms against 10 ms and a goal of 1.1, the ratio is 1.20 and the row
    // says not met.
    const double ratio = yardstick > 0 ? ours / yardstick : 0;
    std::printf("bench-row:\t%s\t%.2f ms\t%.2f ms\t%.2f×\t≤ %.2g×\t%s\n", qPrintable(what), ours, yardstick,
                ratio, goal, yardstick > 0 && ratio <= goal ? "met" : "not met");
}

// The summary statement in the sqlcipher shell, run `runs` times after the key is
// derived and the tables are read once; the median of the shell's own timer ("Run
// Time: real"), in ms, or a negative number when the shell is not there or fails.
double shellStatementMs(const QString& path, const QByteArray& password, const QString& statement, int runs) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty())
        return -1;
    QByteArray script;
    QByteArray key = password;
    // Inside an SQL string a single quote is written twice, so a key such as a'b is sent as a''b
    // and the string does not end early.
    key.replace("'", "''");
    // The key has to come before the first statement that reads the file. A negative cache_size
    // counts in KiB, so -32768 allows 32 MiB of pages.
    script += "PRAGMA key = '" + key + "';\nPRAGMA cache_size = -32768;\n";
    // Result rows go to /dev/null. Counting the schema table makes the shell read the file, so the
    // key derivation is over before the timer is on.
    script += ".output /dev/null\nSELECT count(*) FROM sqlite_master;\n";
    const QByteArray sql = statement.toUtf8().replace('\n', ' ') + ";\n";
    script += sql; // warm: the pages are decrypted into the cache, as in the program
    script += ".timer on\n";
    for (int i = 0; i < runs; ++i)
        script += sql;
    QProcess process;
    process.start(shell, {path});
    if (!process.waitForStarted())
        return -1;
    process.write(script);
    // This gives the shell its end of input; without it the shell would wait for more commands
    // until the 120,000 ms below run out.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return -1;
    // The timer lines go to standard output or error, depending on the shell's version.
    const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    static const QRegularExpression timer(QStringLiteral(R"(Run Time: real ([0-9.]+))"));
    std::vector<double> ms;
    // The shell reports seconds, so a captured 0.012 becomes 12 ms. Output without a timer line
    // leaves the list empty, which returns -1 like a failed start.
    for (auto it = timer.globalMatch(out); it.hasNext();)
        ms.push_back(it.next().captured(1).toDouble() * 1000.0);
    return ms.empty() ? -1 : median(ms);
}

constexpr int kDays = 365;
constexpr int kEntriesPerDay = 20;

// A year of meals drawn from the food table, with the reference intakes set.
void fillRecord(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select foodname from Foodnurti order by foodid"));
    q.open();
    QStringList foods;
    for (q.first(); !q.eof(); q.next())
        foods << q.field(QStringLiteral("foodname")).asString();

    QRandomGenerator random(365);
    store::Transaction writing(db);
    db.exec(QStringLiteral("delete from foodcheck; delete from ts;"));
    store::Query insert(db);
    for (int day = 1; day <= kDays; ++day) {
        insert.setSql(QStringLiteral("insert into ts (tsid) values (:d)"));
        insert.bind(QStringLiteral("d"), day);
        insert.execute();
        for (int i = 0; i < kEntriesPerDay; ++i) {
            insert.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :z)"));
            insert.bind(QStringLiteral("d"), day);
            insert.bind(QStringLiteral("n"), foods[int(random.bounded(foods.size()))]);
            // bounded(3000) gives 0 to 2999, so weights run from 5.0 to 304.9 in steps of 0.1; a
            // draw of 1234 gives 128.4. Dividing by 10.0 keeps the fraction.
            insert.bind(QStringLiteral("z"), 5 + random.bounded(3000) / 10.0);
            insert.execute();
        }
    }
    db.exec(QStringLiteral("update lsyysfx set ckl = 100 + id * 10 where id not in (3, 4);"));
    writing.commit();
}

// The 14 sums in one aggregate statement, for comparison.
analysis::NutrientValues aggregateSums(store::Database& db) {
    QStringList sums;
    // The columns follow the order of kNutrients, so column k of the result belongs to out[k].
    // Food amounts count per 100 g: 250 g of a food with 8 g of protein adds 8 * 250 / 100 = 20.
    for (const auto& n : store::schema::kNutrients)
        sums << QStringLiteral("sum(f.%1*fc.zl/100)").arg(QLatin1String(n.field));
    store::Query q(db);
    // The left join keeps entries whose name has no match; their products are NULL, which sum()
    // leaves out. Without GROUP BY the aggregate returns exactly one row, so row 0 exists even
    // when there are no entries.
    q.setSql(
        QStringLiteral("SELECT %1 FROM foodcheck AS fc LEFT JOIN Foodnurti AS f ON f.foodname = fc.swname")
            .arg(sums.join(QLatin1Char(','))));
    q.open();
    analysis::NutrientValues out{};
    for (int k = 0; k < store::schema::kNutrientCount; ++k)
        out[size_t(k)] = store::Field(q.rows().value(0, k)).asDouble();
    return out;
}

// The layer and factor of every food, as a table the aggregate join can use (built once,
// outside the timings: the program resolves them within its own pass).
void writeFoodLayers(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select foodid, foodkind, protein, water from Foodnurti"));
    q.open();
    QHash<QString, analysis::foodguide::FoodFacts> byCode;
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.field(QStringLiteral("foodid")).asString();
        // The first row of a code wins. One per code is also needed further down, where foodid is
        // the primary key of food_layer and a second insert of it would fail.
        if (!byCode.contains(code))
            byCode.insert(code, {code, q.field(QStringLiteral("foodkind")).asString(),
                                 q.field(QStringLiteral("protein")).asDouble(),
                                 q.field(QStringLiteral("water")).asDouble()});
    }
    // layerOf is given this to look up foods by code, so the hash must be complete before the
    // first call. The lambda refers to the local hash and must not be kept beyond this function.
    const analysis::foodguide::ReferenceLookup lookup =
        [&](const QString& code) -> std::optional<analysis::foodguide::FoodFacts> {
        const auto it = byCode.constFind(code);
        return it == byCode.constEnd() ? std::nullopt : std::optional(*it);
    };
    store::Transaction writing(db);
    // A temporary table belongs to its connection, so aggregateWithLayers has to use the same
    // Database. A second call on that connection would fail, because the table would already
    // exist.
    db.exec(QStringLiteral("create temp table food_layer (foodid TEXT PRIMARY KEY, layer INTEGER, factor REAL)"));
    store::Query insert(db);
    for (const auto& facts : byCode) {
        const auto placed = analysis::foodguide::layerOf(analysis::foodguide::foodLayers(), facts, lookup);
        insert.setSql(QStringLiteral("insert into food_layer values (:c, :l, :f)"));
        insert.bind(QStringLiteral("c"), facts.code);
        // A food that layerOf does not place goes to the layer Other with factor 1.0, so its full
        // weight counts there instead of missing from the layer sums.
        insert.bind(QStringLiteral("l"),
                    int(placed ? analysis::foodguide::index(placed->layer)
                               : analysis::foodguide::index(analysis::foodguide::Layer::Other)));
        insert.bind(QStringLiteral("f"), placed ? placed->factor : 1.0);
        insert.execute();
    }
    writing.commit();
}

// The 14 sums and the 11 layer sums in one aggregate statement, for comparison.
analysis::foodguide::LayerValues aggregateWithLayers(store::Database& db) {
    QStringList sums;
    for (const auto& n : store::schema::kNutrients)
        sums << QStringLiteral("sum(f.%1*fc.zl/100)").arg(QLatin1String(n.field));
    // Each layer becomes a column of its own. A CASE without ELSE gives NULL for entries of other
    // layers, and sum() skips them; an entry of 200 g with factor 0.5 adds 100 to its layer.
    for (int l = 0; l < analysis::foodguide::kLayerCount; ++l)
        sums << QStringLiteral("sum(CASE WHEN fl.layer=%1 THEN fc.zl*fl.factor END)").arg(l);
    store::Query q(db);
    q.setSql(QStringLiteral("SELECT %1 FROM foodcheck AS fc LEFT JOIN Foodnurti AS f ON f.foodname = fc.swname "
                            "LEFT JOIN food_layer AS fl ON fl.foodid = f.foodid")
                 .arg(sums.join(QLatin1Char(','))));
    q.open();
    analysis::foodguide::LayerValues out{};
    // The layer columns come after the nutrient columns, so with 14 nutrients layer 0 is in column
    // 14 and layer 10 in column 24.
    for (int l = 0; l < analysis::foodguide::kLayerCount; ++l)
        out[size_t(l)] = store::Field(q.rows().value(0, store::schema::kNutrientCount + l)).asDouble();
    return out;
}

// The entries' weights and names read in order, nothing else: the floor of any sum.
void readEntries(store::Database& db) {
    store::Statement entries(db, "SELECT zl, swname FROM foodcheck ORDER BY rowid", 0, nullptr);
    double grams = 0;
    qsizetype bytes = 0;
    while (entries.step()) {
        grams += sqlite3_column_double(entries.get(), 0);
        bytes += sqlite3_column_bytes(entries.get(), 1);
    }
    // Testing the totals gives them a use, so the additions cannot be dropped as dead code.
    // fillRecord writes weights of at least 5, so nothing is printed for its entries.
    if (grams < 0 || bytes < 0)
        std::printf("?\n");
}

// One lookup statement per entry, prepared each time.
analysis::NutrientValues lookupPerEntry(store::Database& db) {
    analysis::NutrientValues sums{};
    store::Query entries(db);
    entries.setSql(QStringLiteral("select * from foodcheck"));
    entries.open();
    store::Query food(db);
    for (entries.first(); !entries.eof(); entries.next()) {
        food.setSql(QStringLiteral(
            "select energy,protein,fat,carbohydra,vita,vite,vitc,vitb1,vitb2,vitpp,ca,fe,zn,se "
            "from foodnurti where foodname=:lsfn;"));
        food.bind(QStringLiteral("lsfn"), entries.field(QStringLiteral("swname")).asString().trimmed());
        food.open();
        const double grams = entries.field(QStringLiteral("zl")).asDouble();
        for (int k = 0; k < store::schema::kNutrientCount; ++k)
            sums[size_t(k)] +=
                (food.eof() ? 0.0 : store::Field(food.rows().value(0, k)).asDouble()) * grams / 100;
    }
    return sums;
}

} // namespace

int main(int argc, char** argv) {
    // This must come before the QApplication, which loads its platform plugin when it is
    // constructed. With no display and no platform chosen, offscreen lets the bench draw on a
    // machine without a screen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the pie is drawn with Qt
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_analysis <store path> [runs]\n");
        return 2;
    }
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 15;

    QTemporaryDir work;
    const QString copy = QDir(work.path()).filePath(QStringLiteral("yfdb.dbz"));
    if (!work.isValid() || !QFile::copy(args[1], copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(args[1]));
        return 1;
    }
    // QFile::copy takes over the permissions of the source, so a read-only store would otherwise
    // give a copy that cannot be filled.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // The change comes after the copy, because a relative store path on the command line counts
    // from the directory the bench was started in.
    QDir::setCurrent(work.path()); // the pie is written to the current directory

    const QString password = common::Config::load().value(common::Config::Key::StorePassword);
    store::Database db(copy, password);
    fillRecord(db);
    writeFoodLayers(db);

    // Whether this build draws the pie.
    bool pie = true;
    QString pieMissing;
    // This first drawing is not timed. A ReportError switches off the picture and food-guide
    // measures, and its message is printed in place of their figures.
    try {
        reports::saveEnergyPie(db);
    } catch (const reports::ReportError& e) {
        pie = false;
        pieMissing = e.message();
    }

    Times layersAggregateTimes, guideTimes, wholeWithGuide;
    analysis::foodguide::LayerValues ourLayers{}, aggregateLayers{};
    Times whole, compute, pieTimes, pieImageTimes, sumsTimes, storeTimes, readTimes, aggregateTimes,
        summaryTimes;
    const QList<QPair<QString, double>> slices{
        {QStringLiteral("蛋白质"), 14.2}, {QStringLiteral("脂肪"), 27.5}, {QStringLiteral("碳水化物"), 58.3}};
    analysis::NutrientValues ours{}, aggregate{};
    int summaryRows = 0;
    for (int i = 0; i < runs; ++i) { // interleaved, so drift hits every measure alike
        // With the pie available, one pass fills five measures: wholeWithGuide holds whole and the
        // guide, and whole holds compute and the pie. The parts thus come from the same run as
        // their total, and the guide gets the result just returned.
        measure(wholeWithGuide, [&] {
            analysis::IntakeAnalysis result;
            measure(whole, [&] {
                measure(compute, [&] { result = analysis::analyseIntake(db); });
                if (pie)
                    measure(pieTimes, [&] { reports::saveEnergyPie(db); });
            });
            if (pie)
                measure(guideTimes, [&] { reports::prepareFoodGuideSection(db, result); });
        });
        if (pie)
            measure(pieImageTimes, [&] { reports::energyPieImage(slices); });
        // This sets ours, which the next line stores and the check after the loop compares, so the
        // two lines must keep their order. They run apart from the nested measures above, which
        // leaves those totals unaffected.
        measure(sumsTimes, [&] { ours = analysis::sumEntries(db); });
        measure(storeTimes, [&] { analysis::storeAnalysis(db, ours, kDays); });
        measure(readTimes, [&] { readEntries(db); });
        measure(aggregateTimes, [&] { aggregate = aggregateSums(db); });
        measure(layersAggregateTimes, [&] { aggregateLayers = aggregateWithLayers(db); });
        measure(summaryTimes, [&] {
            store::Query q(db);
            analysis::openSummary(q);
            summaryRows = q.recordCount();
        });
    }
    const double perEntryMs = timeMs([&] { lookupPerEntry(db); });
    analysis::sumEntries(db, nullptr, &ourLayers);
    double worstLayer = 0;
    for (int l = 0; l < analysis::foodguide::kLayerCount; ++l) {
        const double a = ourLayers[size_t(l)], b = aggregateLayers[size_t(l)];
        // A pair of zeros is skipped, as it would divide 0 by 0. Dividing by the larger magnitude
        // makes the result independent of which side is larger: 100 against 99 gives 0.01, and any
        // other value against 0 gives 1.
        if (a != 0 || b != 0)
            worstLayer = std::max(worstLayer, std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b)));
    }

    double worst = 0;
    for (int k = 0; k < store::schema::kNutrientCount; ++k) {
        const double a = ours[size_t(k)], b = aggregate[size_t(k)];
        if (a != 0 || b != 0)
            worst = std::max(worst, std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b)));
    }

    std::printf("analysis of %d days x %d entries (%d), medians of %d runs, wall / CPU:\n", kDays,
                kEntriesPerDay, kDays * kEntriesPerDay, runs);
    std::printf("  whole analysis with the food-guide table and chart: %.2f / %.2f ms\n", wholeWithGuide.wallMs(),
                wholeWithGuide.cpuMs());
    std::printf("  whole analysis, sums (layers included) to stored results%s: %.2f / %.2f ms\n",
                pie ? " and pie picture" : "",
                whole.wallMs(), whole.cpuMs());
    std::printf("    sums, means, comparison, split (one transaction): %.2f / %.2f ms\n", compute.wallMs(),
                compute.cpuMs());
    if (pie)
        std::printf("    pie picture lsbmp1.bmp: %.2f / %.2f ms\n", pieTimes.wallMs(), pieTimes.cpuMs());
    else
        std::printf("    pie picture: not drawn in this build (%s)\n", qPrintable(pieMissing));
    if (pie)
        std::printf("    food-guide table and bar chart lsbmp2.bmp: %.2f / %.2f ms\n", guideTimes.wallMs(),
                    guideTimes.cpuMs());
    if (pie)
        std::printf("      of which drawing it in memory: %.2f / %.2f ms (the rest: reading sdrn, encoding, "
                    "writing the file to disk)\n",
                    pieImageTimes.wallMs(), pieImageTimes.cpuMs());
    std::printf("    of which the 14 sums, entries in order, each food read once: %.2f / %.2f ms\n",
                sumsTimes.wallMs(), sumsTimes.cpuMs());
    std::printf("    of which storing means, comparison and split (one transaction): %.2f / %.2f ms\n",
                storeTimes.wallMs(), storeTimes.cpuMs());
    std::printf("  for reference, reading the entries alone: %.2f / %.2f ms\n", readTimes.wallMs(),
                readTimes.cpuMs());
    std::printf("  the 14 sums, one aggregate SQL join: %.2f / %.2f ms (largest relative difference %.1e)\n",
                aggregateTimes.wallMs(), aggregateTimes.cpuMs(), worst);
    std::printf("  the 14 sums and the 11 food-guide layer sums, one aggregate SQL join: %.2f / %.2f ms "
                "(largest relative difference of the layers %.1e)\n",
                layersAggregateTimes.wallMs(), layersAggregateTimes.cpuMs(), worstLayer);
    std::printf("  for reference, one lookup statement per entry: %.2f ms (one run)\n", perEntryMs);
    std::printf("summary report statement (%d rows): %.2f / %.2f ms\n", summaryRows, summaryTimes.wallMs(),
                summaryTimes.cpuMs());

    benchRow(QStringLiteral("whole analysis of 7,300 entries vs one aggregate join, wall"), whole.wallMs(),
             aggregateTimes.wallMs(), 1.1);
    benchRow(QStringLiteral("whole analysis of 7,300 entries vs one aggregate join, CPU"), whole.cpuMs(),
             aggregateTimes.cpuMs(), 1.1);
    benchRow(QStringLiteral("whole analysis with layer sums and food-guide chart vs one aggregate join with "
                            "layer sums, wall"),
             wholeWithGuide.wallMs(), layersAggregateTimes.wallMs(), 1.1);
    benchRow(QStringLiteral("whole analysis with layer sums and food-guide chart vs one aggregate join with "
                            "layer sums, CPU"),
             wholeWithGuide.cpuMs(), layersAggregateTimes.cpuMs(), 1.1);
    // The shell is a separate process that opens the same file, so it sees the entries because
    // fillRecord has committed them.
    const double shellMs = shellStatementMs(copy, password.toUtf8(), analysis::summaryStatement(), runs);
    if (shellMs > 0)
        benchRow(QStringLiteral("summary report statement, 7,300 rows, vs the sqlcipher shell"),
                 summaryTimes.wallMs(), shellMs, 1.0);
    else
        std::printf("summary report statement: the sqlcipher shell is not available, no comparison\n");
    return 0;
}
