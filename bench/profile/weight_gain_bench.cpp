// The weight-gain window opening with 40 weighings in its log: built, shown and painted
// once, from a copy of the store. Prints the median over the runs as a goal row.
//   bench_weight_gain <store> [runs]
#include "common/clock.h"
#include "common/config.h"
#include "gui/profile/weight_gain_window.h"
#include "gui/theme.h"
#include "named_child.h"
#include "profile/weight_log.h"
#include "store/database.h"
#include "store/query.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_weight_gain <store> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 30;
    QTemporaryDir dir;
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("yfdb.dbz"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), copy)) {
        std::fprintf(stderr, "cannot copy the store\n");
        return 1;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    store::Database db(copy, common::Config::defaultValue(common::Config::Key::StorePassword));

    // A pregnancy at term with a weighing every week.
    const QDate today(2026, 12, 16);
    common::setTodayOverride(today);
    const QDate lastPeriod = today.addDays(-280);
    store::Query q(db);
    q.setSql(QStringLiteral("update personinf set name='测试', high=160, csjd='孕妇', yltz=55, yftz=68, "
                            "mcyjrq=:lp, yq_week=40"));
    q.bind(QStringLiteral("lp"), lastPeriod.toString(QStringLiteral("yyyy-MM-dd")));
    q.execute();
    {
        store::Transaction transaction(db);
        db.exec(QStringLiteral("delete from tzjl;"));
        for (int week = 1; week <= 40; ++week)
            profile::recordWeightOfDay(db, lastPeriod.addDays(7 * week), 55.0 + 0.33 * std::max(0, week - 8));
        transaction.commit();
    }

    std::vector<double> ms;
    for (int run = 0; run < runs + 1; ++run) {
        QElapsedTimer clock;
        clock.start();
        {
            WeightGainWindow window(nullptr, db);
            window.show();
            window.repaint(); // the first paint, chart included
            if (run > 0)      // the first run warms the caches and fonts
                ms.push_back(clock.nsecsElapsed() / 1e6);
            if (testsupport::child<QTableWidget>(window, "LogTable")->rowCount() != 40) {
                std::fprintf(stderr, "the log shows %d rows, not 40\n",
                             testsupport::child<QTableWidget>(window, "LogTable")->rowCount());
                return 1;
            }
        }
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("weight-gain window with 40 entries: median %.1f ms, slowest %.1f ms over %d runs\n", median,
                ms.back(), runs);
    std::printf("bench-row:\t体重增长 window opens with 40 entries (median)\t%.1f ms\t-\t-\t≤ 50 ms\t%s\n",
                median, median <= 50 ? "met" : "not met");
    return 0;
}
