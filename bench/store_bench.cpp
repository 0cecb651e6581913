// The cost of opening the encrypted store (the key derivation dominates) and of one
// keyed query, each as the median of repeated runs:
//   bench_store [store path] [opens] [queries]
#include "common/config.h"
#include "store/database.h"
#include "store/query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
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

    std::vector<double> openMs;
    for (int i = 0; i < opens; ++i) {
        QElapsedTimer t;
        t.start();
        store::Database db(path, password);
        db.open();
        openMs.push_back(t.nsecsElapsed() / 1e6);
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
    store::Query lookup(db);
    std::vector<double> queryUs;
    double checksum = 0;
    for (int i = 0; i < queries; ++i) {
        QElapsedTimer t;
        t.start();
        lookup.setSql(
            QStringLiteral("select energy, protein, fat, carbohydra, vita, vite, vitc, vitb1, vitb2, vitpp, "
                           "ca, fe, zn, se from Foodnurti where foodname = :lsfn"));
        lookup.bind(QStringLiteral("lsfn"), foods[(i * 7919) % foods.size()]);
        lookup.open();
        checksum += lookup.field(QStringLiteral("energy")).asDouble();
        queryUs.push_back(t.nsecsElapsed() / 1e3);
    }

    std::printf("store: %s (%lld foods)\n", qPrintable(path), static_cast<long long>(foods.size()));
    std::printf("open with key derivation: median %.1f ms over %d opens\n", median(openMs), opens);
    std::printf("keyed lookup by food name: median %.1f us over %d queries (checksum %.0f)\n",
                median(queryUs), queries, checksum);
    return 0;
}
