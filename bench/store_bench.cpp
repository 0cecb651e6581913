// The cost of opening the encrypted store (the key derivation dominates) and of one
// keyed query through the store layer, each against the same work done with the bare
// SQLCipher calls in the same run (medians of interleaved repeats):
//   bench_store [store path] [opens] [queries]
// Prints one bench-row line per goal (see bench/run.sh).
#include "common/config.h"
#include "store/database.h"
#include "store/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

const char* kLookup = "select energy, protein, fat, carbohydra, vita, vite, vitc, vitb1, vitb2, vitpp, "
                      "ca, fe, zn, se from Foodnurti where foodname = :lsfn";

// The least any program pays to read the store: open, key, read the schema.
sqlite3* bareOpen(const QByteArray& path, const QByteArray& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    return db;
}

// The same lookup with a statement prepared, bound and read each time, as the store
// layer does.
double bareLookup(sqlite3* db, const QByteArray& name) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kLookup, -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    double energy = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            energy += i == 0 ? sqlite3_column_double(stmt, i) : 0;
    }
    sqlite3_finalize(stmt);
    return energy;
}

void row(const char* what, double ours, double yardstick, const char* unit, double goal) {
    const double ratio = yardstick > 0 ? ours / yardstick : 0;
    std::printf("bench-row:\t%s\t%.2f %s\t%.2f %s\t%.2f×\t≤ %.2g×\t%s\n", what, ours, unit, yardstick, unit,
                ratio, goal, ratio <= goal ? "met" : "not met");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path =
        args.size() > 1 ? args[1] : QDir(app.applicationDirPath()).filePath(QStringLiteral("yfdb.dbz"));
    const int opens = args.size() > 2 ? args[2].toInt() : 15;
    const int queries = args.size() > 3 ? args[3].toInt() : 2000;
    const QString password = common::Config::load().value(common::Config::Key::StorePassword);
    const QByteArray rawPath = QFile::encodeName(path);
    const QByteArray rawKey = password.toUtf8();

    std::vector<double> openMs, bareOpenMs;
    for (int i = 0; i < opens; ++i) {
        QElapsedTimer t;
        t.start();
        {
            store::Database db(path, password);
            db.open();
            openMs.push_back(t.nsecsElapsed() / 1e6);
        }
        t.restart();
        sqlite3* bare = bareOpen(rawPath, rawKey);
        bareOpenMs.push_back(t.nsecsElapsed() / 1e6);
        sqlite3_close(bare);
    }

    store::Database db(path, password);
    store::Query names(db);
    names.setSql(QStringLiteral("select foodname from Foodnurti order by foodid"));
    names.open();
    QStringList foods;
    for (names.first(); !names.eof(); names.next())
        foods << names.field(QStringLiteral("foodname")).asString();
    if (foods.isEmpty()) {
        std::fprintf(stderr, "no foods in %s\n", qPrintable(path));
        return 1;
    }

    // The analysis's per-entry lookup: the 14 analysed fields of one food by its name.
    sqlite3* bare = bareOpen(rawPath, rawKey);
    store::Query lookup(db);
    std::vector<double> queryUs, bareQueryUs;
    double checksum = 0, bareChecksum = 0;
    for (int i = 0; i < queries; ++i) {
        const QString food = foods[(i * 7919) % foods.size()];
        QElapsedTimer t;
        t.start();
        lookup.setSql(QString::fromLatin1(kLookup));
        lookup.bind(QStringLiteral("lsfn"), food);
        lookup.open();
        checksum += lookup.field(QStringLiteral("energy")).asDouble();
        queryUs.push_back(t.nsecsElapsed() / 1e3);
        t.restart();
        bareChecksum += bareLookup(bare, food.toUtf8());
        bareQueryUs.push_back(t.nsecsElapsed() / 1e3);
    }
    sqlite3_close(bare);

    std::printf("store: %s (%lld foods), %d opens, %d queries (checksums %.0f, %.0f)\n", qPrintable(path),
                static_cast<long long>(foods.size()), opens, queries, checksum, bareChecksum);
    row("store open with key derivation vs bare SQLCipher open", median(openMs), median(bareOpenMs), "ms",
        1.1);
    row("keyed food lookup by name vs bare prepared statement", median(queryUs), median(bareQueryUs), "us",
        2.0);
    return 0;
}
