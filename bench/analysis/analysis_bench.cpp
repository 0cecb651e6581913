// The intake analysis over a year of meals: 365 days x 20 entries (7,300) over the
// delivered foods, from the sums through the stored results and the pie picture, side by
// side with one aggregate SQL join that computes the same 14 sums; then the summary
// report's statement on the same store. Works on a copy of the given store.
//   bench_analysis <store path> [runs]
#include "analysis/intake_analysis.h"
#include "analysis/summary_report.h"
#include "common/config.h"
#include "reports/charts.h"
#include "reports/report_runner.h"
#include "store/database.h"
#include "store/query.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double timeMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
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
    for (const auto& n : store::schema::kNutrients)
        sums << QStringLiteral("sum(f.%1*fc.zl/100)").arg(QLatin1String(n.field));
    store::Query q(db);
    q.setSql(
        QStringLiteral("SELECT %1 FROM foodcheck AS fc LEFT JOIN Foodnurti AS f ON f.foodname = fc.swname")
            .arg(sums.join(QLatin1Char(','))));
    q.open();
    analysis::NutrientValues out{};
    for (int k = 0; k < store::schema::kNutrientCount; ++k)
        out[size_t(k)] = store::Field(q.rows().value(0, k)).asDouble();
    return out;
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
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QDir::setCurrent(work.path()); // the pie is written to the current directory

    store::Database db(copy, common::Config::load().value(common::Config::Key::StorePassword));
    fillRecord(db);

    // Whether this build draws the pie.
    bool pie = true;
    QString pieMissing;
    try {
        reports::saveEnergyPie(db);
    } catch (const reports::ReportError& e) {
        pie = false;
        pieMissing = e.message();
    }

    std::vector<double> analysisMs, computeMs, pieMs, sumsMs, aggregateMs, summaryMs;
    analysis::NutrientValues ours{}, aggregate{};
    int summaryRows = 0;
    for (int i = 0; i < runs; ++i) { // interleaved, so drift hits every measure alike
        double split = 0;
        analysisMs.push_back(timeMs([&] {
            split = timeMs([&] { analysis::analyseIntake(db); });
            if (pie)
                pieMs.push_back(timeMs([&] { reports::saveEnergyPie(db); }));
        }));
        computeMs.push_back(split);
        sumsMs.push_back(timeMs([&] { ours = analysis::sumEntries(db); }));
        aggregateMs.push_back(timeMs([&] { aggregate = aggregateSums(db); }));
        summaryMs.push_back(timeMs([&] {
            store::Query q(db);
            analysis::openSummary(q);
            summaryRows = q.recordCount();
        }));
    }
    const double perEntryMs = timeMs([&] { lookupPerEntry(db); });

    double worst = 0;
    for (int k = 0; k < store::schema::kNutrientCount; ++k) {
        const double a = ours[size_t(k)], b = aggregate[size_t(k)];
        if (a != 0 || b != 0)
            worst = std::max(worst, std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b)));
    }

    std::printf("analysis of %d days x %d entries (%d), medians of %d runs:\n", kDays, kEntriesPerDay,
                kDays * kEntriesPerDay, runs);
    std::printf("  whole analysis, sums to stored results%s: %.2f ms\n", pie ? " and pie picture" : "",
                median(analysisMs));
    std::printf("    sums, means, comparison, split (one transaction): %.2f ms\n", median(computeMs));
    if (pie)
        std::printf("    pie picture lsbmp1.bmp: %.2f ms\n", median(pieMs));
    else
        std::printf("    pie picture: not drawn in this build (%s)\n", qPrintable(pieMissing));
    std::printf("  the 14 sums, entries in order, one lookup per food name: %.2f ms\n", median(sumsMs));
    std::printf("  the 14 sums, one aggregate SQL join: %.2f ms (largest relative difference %.1e)\n",
                median(aggregateMs), worst);
    std::printf("  ratio sums / aggregate: %.2f; whole analysis / aggregate: %.2f\n",
                median(sumsMs) / median(aggregateMs), median(analysisMs) / median(aggregateMs));
    std::printf("  for reference, one lookup statement per entry: %.2f ms (one run)\n", perEntryMs);
    std::printf("summary report statement (%d rows): %.2f ms\n", summaryRows, median(summaryMs));
    return 0;
}
