// Restoring a 5 MB store from its backup: the copy checked (opened with the key, the
// quick check, its tables), written beside the store, the old file kept aside and the
// copy renamed into place. Against an absolute goal. Usage: bench_restore <store> [runs]

#include "common/config.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/query.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Grows a copy of the given store to at least 5 MB, backs it up once, then restores that backup
// over the store in each run and reports the median time. The connection that fills the store must
// be gone before the first restore, and the block around it sees to that. median() needs a
// non-empty list, which holds because the run count is raised to at least 1.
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
        std::fprintf(stderr, "usage: bench_restore <store> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    const QString password = common::Config::defaultValue(common::Config::Key::StorePassword);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("yfdb.dbz"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), file)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("backup"));
    try {
        QString copy;
        {
            // Diet days until the store is 5 MB: years of a busy record.
            store::Database db(file, password);
            // The size is read before each batch of 50 days (1,050 rows), so the store ends at or
            // a little above 5,242,880 bytes. The step of 50 keeps the day numbers distinct: 1 to
            // 50, then 51 to 100.
            for (int day = 1; QFileInfo(file).size() < 5 * 1024 * 1024; day += 50) {
                store::Transaction t(db);
                store::Query q(db);
                for (int d = day; d < day + 50; ++d) {
                    q.setSql(QStringLiteral("insert into ts (tsid) values (:d)"));
                    q.bind(QStringLiteral("d"), d);
                    q.execute();
                    for (int i = 0; i < 20; ++i) {
                        q.setSql(
                            QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :w)"));
                        q.bind(QStringLiteral("d"), d);
                        q.bind(QStringLiteral("n"), QStringLiteral("稻米（代表值）%1").arg(i));
                        q.bind(QStringLiteral("w"), 50 + i);
                        q.execute();
                    }
                }
                // The commit belongs inside the loop: the size check looks at the file, which need
                // not show rows of an open transaction.
                t.commit();
            }
            copy = store::backupStore(db, folder, QDateTime(QDate(2026, 12, 16), QTime(8, 0))).file;
        }
        std::printf("store of %.1f MB\n", double(QFileInfo(file).size()) / (1024 * 1024));
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            // The time moves on by one second per run, so no two restores are given the same one.
            const QString aside = store::restoreBackup(
                copy, file, folder, password, QDateTime(QDate(2026, 12, 17), QTime(8, 0)).addSecs(i));
            times.push_back(t.nsecsElapsed() / 1e6);
            // The old store that was set aside is deleted after the time is taken, so its removal
            // is not counted and the files do not pile up.
            QFile::remove(aside);
        }
        std::printf("restore: median %.1f ms over %d\n", median(times), runs);
        row("restore of a 5 MB store from its backup", median(times), 1000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_restore: %s\n", e.what());
        return 1;
    }
    return 0;
}
