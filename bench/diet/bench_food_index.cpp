// Times the completion's food index per key typed: at the delivered food table, and at
// 50,000 foods made from it, against a bare scan of the same foods.
//   bench_food_index <delivered store> [runs]
// Each goal ends as one "bench-row:" line for bench/run.sh.
#include "common/config.h"
#include "diet/food_index.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

// What a dietitian types for everyday foods, initials and characters; every prefix of
// each is one key's answer (the box asks the index again at each key).
const QStringList kTyped = {"jd",   "mf",   "nn", "xhs",  "mt",     "dbc",    "zrs", "dmdbz",
                            "米饭", "白菜", "盐", "鸡蛋", "西红柿", "小米粥", "hsy", "ymp"};
// The completion shows this many.
constexpr int kLimit = 50;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median processor time of one key's answer over every prefix of every typed word,
// each word typed `runs` times.
double perKeyMs(int runs, const std::function<int(const QString&)>& answer) {
    std::vector<double> times;
    int sink = 0;
    for (int run = 0; run < runs; ++run) {
        for (const QString& word : kTyped) {
            for (qsizetype n = 1; n <= word.size(); ++n) {
                const QString typed = word.left(n);
                const double start = threadCpuMs();
                sink += answer(typed);
                times.push_back(threadCpuMs() - start);
            }
        }
    }
    if (sink == -1)
        std::printf("%d\n", sink); // keeps the answers from being optimised away
    return median(times);
}

// The yardstick: the plainest search one would write, a pass over every food's name (part
// of it, any case) and its stored short code (its start), then the shortest names first.
int bareScan(const QVector<diet::FoodIndex::Food>& foods, const QString& typed) {
    QVector<int> found;
    for (int i = 0; i < foods.size(); ++i)
        if (foods[i].name.contains(typed, Qt::CaseInsensitive) ||
            foods[i].code.startsWith(typed, Qt::CaseInsensitive))
            found.append(i);
    const qsizetype keep = std::min<qsizetype>(kLimit, found.size());
    std::partial_sort(found.begin(), found.begin() + keep, found.end(),
                      [&](int a, int b) { return foods[a].name.size() < foods[b].name.size(); });
    return int(keep);
}

// 50,000 foods from the delivered ones: each copy's name and code get its number, so names
// stay distinct and every copy is found by what finds its original.
QVector<diet::FoodIndex::Food> fiftyThousand(const diet::FoodIndex& delivered) {
    QVector<diet::FoodIndex::Food> foods;
    for (int copy = 0; foods.size() < 50000; ++copy)
        for (int i = 0; i < delivered.size() && foods.size() < 50000; ++i) {
            diet::FoodIndex::Food f = delivered.food(i);
            if (copy > 0) {
                f.name += QStringLiteral("（%1）").arg(copy);
                f.code += QString::number(copy);
            }
            foods.append(f);
        }
    return foods;
}

QVector<diet::FoodIndex::Food> foodsOf(const diet::FoodIndex& index) {
    QVector<diet::FoodIndex::Food> foods;
    for (int i = 0; i < index.size(); ++i)
        foods.append(index.food(i));
    return foods;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_food_index <delivered store> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    store::Database db(QString::fromLocal8Bit(argv[1]),
                       common::Config::defaultValue(common::Config::Key::StorePassword));
    diet::FoodIndex delivered;
    delivered.load(db);
    const QVector<diet::FoodIndex::Food> deliveredFoods = foodsOf(delivered);

    const double ours =
        perKeyMs(runs, [&](const QString& t) { return int(delivered.match(t, kLimit).size()); });
    const double bare = perKeyMs(runs, [&](const QString& t) { return bareScan(deliveredFoods, t); });

    diet::FoodIndex big;
    QElapsedTimer built;
    built.start();
    big.setFoods(fiftyThousand(delivered));
    const double buildMs = double(built.nsecsElapsed()) / 1e6;
    const QVector<diet::FoodIndex::Food> bigFoods = foodsOf(big);
    const double bigOurs =
        perKeyMs(std::max(1, runs / 5), [&](const QString& t) { return int(big.match(t, kLimit).size()); });
    const double bigBare =
        perKeyMs(std::max(1, runs / 5), [&](const QString& t) { return bareScan(bigFoods, t); });

    std::printf(
        "food index: %d delivered foods, per key %.3f ms (bare scan %.3f ms); 50,000 foods indexed in "
        "%.0f ms, per key %.3f ms (bare scan %.3f ms); medians of processor time\n",
        delivered.size(), ours, bare, buildMs, bigOurs, bigBare);
    constexpr double kDeliveredGoalMs = 2;
    constexpr double kLargeGoalRatio = 1.3;
    std::printf("bench-row:\tcompletion index, per key typed, delivered table (%d foods)\t%.3f ms\t-\t-\t≤ "
                "%.0f ms\t%s\n",
                delivered.size(), ours, kDeliveredGoalMs, ours <= kDeliveredGoalMs ? "met" : "not met");
    const double ratio = bigBare > 0 ? bigOurs / bigBare : 0;
    std::printf(
        "bench-row:\tcompletion index, per key typed, 50,000 foods, vs a bare scan of names and codes\t%.3f "
        "ms\t%.3f ms\t%.2f×\t≤ %.1f×\t%s\n",
        bigOurs, bigBare, ratio, kLargeGoalRatio,
        bigBare > 0 && ratio <= kLargeGoalRatio ? "met" : "not met");
    return 0;
}
