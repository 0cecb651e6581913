// Importing a client file that holds two years of her record: every day of it with its
// foods, her weighings and her recipes, copied row by row into a fresh store of this
// program's making. Against an absolute goal. Usage: bench_import <store> [runs]

#include "common/config.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/query.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Creates a client, writes two years of records into her store, exports it to a file and times the
// import of that file under a new name in each run. writeTwoYears() writes to whatever store the
// connection has open, so clients.open(her.id) must come before it. After each timed import the
// new client is opened and the foods are counted, so a quick but incomplete import ends the bench
// with an error instead of a figure. median() needs at least one time, which the lower limit of 1
// on the runs gives.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void row(const char* what, double ms, double goal) {
    std::printf("bench-row:\t%s\t%.1f ms\t-\t-\t≤ %.0f ms\t%s\n", what, ms, goal,
                ms <= goal ? "met" : "not met");
}

constexpr int kDays = 730;
constexpr int kFoodsADay = 24; // three meals and two snacks, a few foods each

// Two years of a busy record on the connection's main store, in one transaction.
void writeTwoYears(store::Database& db) {
    store::Transaction t(db);
    store::Query q(db);
    const QDate first(2024, 1, 1);
    for (int day = 1; day <= kDays; ++day) {
        q.setSql(QStringLiteral("insert into ts (tsid) values (:d)"));
        q.bind(QStringLiteral("d"), day);
        q.execute();
        for (int i = 0; i < kFoodsADay; ++i) {
            q.setSql(
                QStringLiteral("insert into foodcheck (foodid, tc, swname, zl) values (:f, :d, :n, :w)"));
            // The code stays between 1000 and 2499: day 1 starts at 1000 + 7 = 1007, and the
            // remainder by 1500 wraps later days round.
            q.bind(QStringLiteral("f"), QStringLiteral("%1").arg(1000 + (day * 7 + i) % 1500));
            q.bind(QStringLiteral("d"), day);
            q.bind(QStringLiteral("n"), QStringLiteral("稻米（代表值）%1").arg(i));
            // Weights stay between 25 and 224; the first food of day 1 gets 25 + 1 = 26.
            q.bind(QStringLiteral("w"), 25 + (day + i) % 200);
            q.execute();
        }
        // A weighing a week.
        if (day % 7 == 0) {
            // Days 7, 14 and so on up to 728 give 104 weighings. Day 7 is dated 2024-01-08, as
            // addDays counts from 1 January, and gets 55.07; dividing by 100.0 rather than 100
            // keeps the fraction.
            q.setSql(QStringLiteral("insert into tzjl (rq, tz, bz) values (:r, :t, :b)"));
            q.bind(QStringLiteral("r"), first.addDays(day).toString(QStringLiteral("yyyy-MM-dd")));
            q.bind(QStringLiteral("t"), 55.0 + day / 100.0);
            q.bind(QStringLiteral("b"), QStringLiteral("早晨空腹"));
            q.execute();
        }
    }
    // Her own recipes: forty of them, a day's meals each.
    for (int r = 0; r < 40; ++r)
        for (int i = 0; i < 15; ++i) {
            // Forty names with 15 rows each make 600 rows. Foods and weights repeat from recipe to
            // recipe, and the number in the name tells them apart.
            q.setSql(QStringLiteral(
                "insert into sps (spname, sptime, foodid, swname, zl) values (:s, :t, :f, :n, :w)"));
            q.bind(QStringLiteral("s"), QStringLiteral("孕中期食谱%1").arg(r));
            q.bind(QStringLiteral("t"), QStringLiteral("早餐"));
            q.bind(QStringLiteral("f"), QStringLiteral("%1").arg(1000 + i));
            q.bind(QStringLiteral("n"), QStringLiteral("食物%1").arg(i));
            q.bind(QStringLiteral("w"), 50 + i);
            q.execute();
        }
    t.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import <store> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    const QString password = common::Config::defaultValue(common::Config::Key::StorePassword);
    QTemporaryDir dir;
    const QString shared = QDir(dir.path()).filePath(QStringLiteral("yfdb.dbz"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), shared)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner);

    store::Database db(shared, password);
    store::ClientStores clients(db, dir.path(), shared, password);
    try {
        const store::ClientEntry her = clients.create(QStringLiteral("王芳"));
        clients.open(her.id);
        writeTwoYears(db);
        // The same call with an empty id follows the work on each imported client too, so the
        // export and the imports all start from the same state.
        clients.open(QString());
        const QString file = QDir(dir.path()).filePath(QStringLiteral("王芳.dbz"));
        clients.exportTo(her.id, file);
        std::printf("client file of %.1f MB: %d days, %d foods\n",
                    double(QFileInfo(file).size()) / (1024 * 1024), kDays, kDays * kFoodsADay);

        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            // Each run adds a client under a name of its own, so later imports meet a folder with
            // more clients in it. The clock is read before the check below, which is therefore not
            // timed.
            const store::ClientEntry in = clients.importFrom(file, QStringLiteral("王芳%1").arg(i + 1));
            times.push_back(t.nsecsElapsed() / 1e6);
            // Every food of the file arrived.
            clients.open(in.id);
            store::Query q(db);
            q.setSql(QStringLiteral("select count(*) from foodcheck"));
            q.open();
            // 730 days of 24 foods must give 17,520 rows.
            if (q.scalar().asInt() != kDays * kFoodsADay) {
                std::fprintf(stderr, "bench_import: the import lost foods\n");
                return 1;
            }
            clients.open(QString());
        }
        std::printf("import: median %.1f ms over %d\n", median(times), runs);
        row("import of a client file with a two-year record", median(times), 1000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_import: %s\n", e.what());
        return 1;
    }
    return 0;
}
