// A client with 20 visits, each closed with a survey of 3 days × 25 entries: the time of
// each close (analysis, copy, emptying the working days, one transaction), then the trend
// window opening over the 20 visits (built, shown and painted once). Prints the medians and
// the slowest as goal rows.
//   bench_visits <store> [runs]
#include "common/clock.h"
#include "common/config.h"
#include "gui/theme.h"
#include "gui/visits/visit_trend_window.h"
#include "named_child.h"
#include "store/database.h"
#include "store/query.h"
#include "visits/visit_store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kVisits = 20;
constexpr int kDays = 3;
constexpr int kEntriesPerDay = 25;

void fillWorkingDays(store::Database& db, const QStringList& foods, int visit) {
    store::Transaction t(db);
    db.exec(QStringLiteral("delete from foodcheck; delete from ts;"));
    store::Query q(db);
    for (int day = 1; day <= kDays; ++day) {
        q.setSql(QStringLiteral("insert into ts (tsid) values (:d)"));
        q.bind(QStringLiteral("d"), day);
        q.execute();
        for (int i = 0; i < kEntriesPerDay; ++i) {
            q.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :w)"));
            q.bind(QStringLiteral("d"), day);
            q.bind(QStringLiteral("n"), foods[(visit * 31 + day * 7 + i) % foods.size()]);
            q.bind(QStringLiteral("w"), 20 + (i * 13 + visit) % 180);
            q.execute();
        }
    }
    t.commit();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_visits <store> [runs]\n");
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

    const QDate today(2026, 12, 16);
    common::setTodayOverride(today);
    const QDate lastPeriod = today.addDays(-280);
    store::Query q(db);
    q.setSql(QStringLiteral("update personinf set name='测试', high=160, csjd='孕妇', yq_jd='晚期', yltz=55, "
                            "yftz=68, mcyjrq=:lp, yq_week=40"));
    q.bind(QStringLiteral("lp"), lastPeriod.toString(QStringLiteral("yyyy-MM-dd")));
    q.execute();
    q.setSql(QStringLiteral("select foodname from Foodnurti order by foodid limit 400"));
    q.open();
    QStringList foods;
    for (q.first(); !q.eof(); q.next())
        foods << q.field(QStringLiteral("foodname")).asString();

    std::vector<double> closing;
    for (int v = 0; v < kVisits; ++v) {
        visits::Visit visit;
        visit.date = lastPeriod.addDays(14 * v + 10);
        visit.weightKg = 55 + 0.6 * v;
        visits::addVisit(db, visit);
        fillWorkingDays(db, foods, v);
        QElapsedTimer clock;
        clock.start();
        if (visits::closeVisit(db, visits::openVisit(db)->id) != visits::CloseOutcome::Closed) {
            std::fprintf(stderr, "visit %d closed without its survey\n", v + 1);
            return 1;
        }
        closing.push_back(clock.nsecsElapsed() / 1e6);
    }

    std::vector<double> opening;
    for (int run = 0; run < runs + 1; ++run) {
        QElapsedTimer clock;
        clock.start();
        {
            VisitTrendWindow window(nullptr, db);
            window.show();
            window.repaint(); // the first paint, both charts included
            if (run > 0)      // the first run warms the caches and fonts
                opening.push_back(clock.nsecsElapsed() / 1e6);
            if (testsupport::child<QTableWidget>(window, "TrendTable")->rowCount() != kVisits) {
                std::fprintf(stderr, "the trend shows %d visits, not %d\n",
                             testsupport::child<QTableWidget>(window, "TrendTable")->rowCount(), kVisits);
                return 1;
            }
        }
        QCoreApplication::processEvents();
    }
    const double closeMedian = median(closing);
    const double closeWorst = *std::max_element(closing.begin(), closing.end());
    const double openMedian = median(opening);
    std::printf("closing a visit of %d days × %d entries: median %.1f ms, slowest %.1f ms over %d visits\n",
                kDays, kEntriesPerDay, closeMedian, closeWorst, kVisits);
    std::printf("trend window over %d visits: median %.1f ms, slowest %.1f ms over %d runs\n", kVisits,
                openMedian, *std::max_element(opening.begin(), opening.end()), runs);
    std::printf("bench-row:\t结束随访 (3 days × 25 entries, slowest of 20)\t%.1f ms\t-\t-\t≤ 100 ms\t%s\n",
                closeWorst, closeWorst <= 100 ? "met" : "not met");
    std::printf("bench-row:\t随访趋势 window opens over 20 visits (median)\t%.1f ms\t-\t-\t≤ 50 ms\t%s\n",
                openMedian, openMedian <= 50 ? "met" : "not met");
    return 0;
}
