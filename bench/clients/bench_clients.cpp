// Switching client (her store opened and keyed, the shared store attached) and the list
// of 500 clients, against absolute goals. Usage: bench_clients <store> [runs]

#include "common/config.h"
#include "store/clients.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void row(const char* what, double ms, double goal) {
    std::printf("bench-row:\t%s\t%.1f ms\t-\t-\t≤ %.0f ms\t%s\n", what, ms, goal,
                ms <= goal ? "met" : "not met");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_clients <store> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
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
        const store::ClientEntry a = clients.create(QStringLiteral("王芳"));
        const store::ClientEntry b = clients.create(QStringLiteral("李娜"));

        std::vector<double> switches;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            clients.open(i % 2 ? a.id : b.id);
            switches.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("switching client: median %.1f ms over %d\n", median(switches), runs);
        row("switching to another client (key derivation included)", median(switches), 100);

        // 500 clients: copies of one store under ids of their own.
        const QString folder = clients.clientsFolder();
        for (int i = 0; i < 498; ++i)
            QFile::copy(QDir(folder).filePath(a.id + QStringLiteral(".dbz")),
                        QDir(folder).filePath(QStringLiteral("%1.dbz").arg(i, 12, 16, QLatin1Char('0'))));
        clients.open(QString());
        QElapsedTimer cold;
        cold.start();
        const qsizetype n = clients.list().size();
        std::printf("first list of %lld clients (index built from the stores): %.0f ms\n",
                    static_cast<long long>(n), cold.nsecsElapsed() / 1e6);
        std::vector<double> lists;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            clients.list();
            lists.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("list of %lld clients: median %.1f ms over %d\n", static_cast<long long>(n),
                    median(lists), runs);
        row("the client list with 500 clients", median(lists), 200);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_clients: %s\n", e.what());
        return 1;
    }
    return 0;
}
