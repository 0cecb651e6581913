// 设置密码 over a data folder of 500 clients: the whole change (each store and backup written
// under the new key), beside the key derivation it is mostly made of, against the goal.
// Usage: bench_password <store> [clients]   (run.sh gives it two cores)

#include "common/config.h"
#include "store/backup.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/key_change.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void row(const char* what, double ms, double goal) {
    std::printf("bench-row:\t%s\t%.0f ms\t-\t-\t≤ %.0f ms\t%s\n", what, ms, goal,
                ms <= goal ? "met" : "not met");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_password <store> [clients]\n");
        return 2;
    }
    const int count = argc > 2 ? std::max(1, atoi(argv[2])) : 500;
    const QString password = common::Config::defaultValue(common::Config::Key::StorePassword);
    QTemporaryDir dir;
    const QString shared = QDir(dir.path()).filePath(QStringLiteral("yfdb.dbz"));
    const QString settings = QDir(dir.path()).filePath(QStringLiteral("nurelle.ini"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), shared)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner);
    try {
        QString first;
        {
            store::Database db(shared, password);
            store::ClientStores clients(db, dir.path(), shared, password);
            const store::ClientEntry a = clients.create(QStringLiteral("王芳"));
            first = QDir(clients.clientsFolder()).filePath(a.id + QStringLiteral(".dbz"));
            for (int i = 1; i < count; ++i)
                QFile::copy(first, QDir(clients.clientsFolder())
                                       .filePath(QStringLiteral("%1.dbz").arg(i, 12, 16, QLatin1Char('0'))));
            clients.open(a.id);
            store::backupStores(db, QDir(dir.path()).filePath(QStringLiteral("backup")),
                                QDateTime::currentDateTime());
        }
        const int files = int(store::keychange::storeFiles(dir.path()).size());

        // One key derivation: a store opened and its first page read.
        std::vector<double> kdf;
        for (int i = 0; i < 9; ++i) {
            QElapsedTimer t;
            t.start();
            store::keychange::opensWith(first, password);
            kdf.push_back(t.nsecsElapsed() / 1e6);
        }

        int told = 0;
        int lastDone = -1;
        QElapsedTimer t;
        t.start();
        const std::clock_t cpuStart = std::clock();
        store::keychange::changeKey(dir.path(), settings, password, QStringLiteral("一个新的密码"), false,
                                    [&](int done, int) {
                                        ++told;
                                        lastDone = done;
                                    });
        const double total = t.nsecsElapsed() / 1e6;
        // On a busy machine the wall clock says more about the others: the processor time
        // of this process says what the change costs, and the derivations' share of it.
        const double cpu = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        // Each file is read under the old key and written under the new one: two derivations.
        const double derivations = 2.0 * files * median(kdf);
        std::printf("%d clients, %d store files (with the backups), %d threads available\n", count, files,
                    QThread::idealThreadCount());
        std::printf("one key derivation (a store opened): median %.1f ms over 9\n", median(kdf));
        std::printf("changing the password: %.0f ms; progress told %d times, last at %d of %d\n", total, told,
                    lastDone, files);
        std::printf("processor time of the change: %.0f ms (all threads)\n", cpu);
        std::printf("key derivations in it: %d × %.1f ms = %.0f ms, %.0f%% of the processor time\n",
                    2 * files, median(kdf), derivations, 100.0 * derivations / std::max(1.0, cpu));
        std::printf("on two free cores that is about %.0f ms\n", cpu / 2);
        row("one key derivation", median(kdf), 100);
        row("changing the password of a folder with 500 clients", total, 30000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_password: %s\n", e.what());
        return 1;
    }
    return 0;
}
