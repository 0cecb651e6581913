// Times the diet record window over a full year of records: 365 days of 20 entries
// (7,300 entries) over the delivered food table.
//   bench_diet <delivered store> [runs]
// It works on a copy in a temporary folder; the delivered store is not changed.
#include "common/config.h"
#include "gui/diet/diet_record_window.h"
#include "gui/diet/food_name_completer.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "named_child.h"
#include "store/database.h"
#include "store/query.h"
#include "store/row_set.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

namespace {

constexpr int kDays = 365;
constexpr int kEntriesPerDay = 20;

double median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time is what the user waits, the disk's flushes included, but on a shared machine
// it also counts the time other programs held the processor; the thread's processor time
// is the program's own work.
struct Figures {
    QVector<double> wall, cpu;
    double worstWall() const { return wall.isEmpty() ? 0 : *std::max_element(wall.begin(), wall.end()); }
};

Figures* current = nullptr;

double timeMs(const std::function<void()>& work) {
    QElapsedTimer clock;
    const double cpuStart = threadCpuMs();
    clock.start();
    work();
    QApplication::processEvents(); // the grids repaint before the user sees the result
    const double wall = clock.nsecsElapsed() / 1e6;
    current->cpu.append(threadCpuMs() - cpuStart);
    return wall;
}

void fillYear(store::Database& db) {
    QStringList foods;
    store::Query names(db);
    names.setSql(QStringLiteral("select foodname from Foodnurti"));
    names.open();
    for (names.first(); !names.eof(); names.next())
        foods << names.field(QStringLiteral("foodname")).asString();
    std::mt19937 random(20260301);
    std::uniform_int_distribution<int> pick(0, int(foods.size()) - 1);
    std::uniform_int_distribution<int> grams(5, 400);
    store::Transaction transaction(db);
    store::Query insert(db);
    for (int day = 1; day <= kDays; ++day) {
        insert.setSql(QStringLiteral("insert into ts (tsid) values (:d)"));
        insert.bind(QStringLiteral("d"), day);
        insert.execute();
        for (int i = 0; i < kEntriesPerDay; ++i) {
            insert.setSql(QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :z)"));
            insert.bind(QStringLiteral("d"), day);
            insert.bind(QStringLiteral("n"), foods[pick(random)]);
            insert.bind(QStringLiteral("z"), double(grams(random)));
            insert.execute();
        }
    }
    transaction.commit();
}

void typeKey(QLineEdit* edit, QChar ch) {
    if (ch.unicode() < 0x80) {
        QTest::keyClick(edit, ch.toLatin1());
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QApplication::sendEvent(edit, &commit);
    }
}

void report(const char* what, const Figures& f, double goal) {
    std::printf("diet: %-30s wall median %7.2f ms (worst %7.2f), own processor time median %6.2f ms;"
                " %d runs; goal < %.0f ms\n",
                what, median(f.wall), f.worstWall(), median(f.cpu), int(f.wall.size()), goal);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_diet <store> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("yfdb.dbz"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), path)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    store::Database db(path, common::Config::defaultValue(common::Config::Key::StorePassword));
    fillYear(db);

    Figures open, switchDay, addEntry, completion;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<TForm8> window;
        current = &open;
        open.wall.append(timeMs([&] {
            window = std::make_unique<TForm8>(nullptr, db);
            window->show();
        }));
        if (!QTest::qWaitForWindowExposed(window.get()))
            return 1;
        QTableView* days = testsupport::child<QTableView>(window, "DBGrid2");
        QAbstractItemModel* dayRows = days->model();

        // Switching the day: a click on another row of the day grid.
        current = &switchDay;
        for (int row : {0, kDays / 2, kDays - 2, 17}) {
            switchDay.wall.append(timeMs([&] {
                days->selectionModel()->setCurrentIndex(
                    dayRows->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }));
        }

        // Adding an entry with its checks.
        testsupport::child<QComboBox>(window, "ComboBox2")->setEditText(QStringLiteral("稻米（代表值）"));
        testsupport::child<QLineEdit>(window, "LabeledEdit1")->setText(QStringLiteral("125.5"));
        current = &addEntry;
        addEntry.wall.append(timeMs([&] { window->Image8Click(); }));
        window->Image9Click(); // keep the record at its size

        // The completion's answer to each key typed.
        QLineEdit* edit = testsupport::child<QComboBox>(window, "ComboBox2")->lineEdit();
        for (const QString& word : {QStringLiteral("dmdbz"), QStringLiteral("zrs"), QStringLiteral("米饭"),
                                    QStringLiteral("jd"), QStringLiteral("白菜")}) {
            edit->clear();
            edit->setFocus();
            current = &completion;
            for (const QChar ch : word)
                completion.wall.append(timeMs([&] { typeKey(edit, ch); }));
            window->foodNameCompleter()->popup()->hide();
        }
        window->close();
    }
    std::printf("diet: store of %d days x %d entries (%d entries), %d foods\n", kDays, kEntriesPerDay,
                kDays * kEntriesPerDay, [&] {
                    store::Query q(db);
                    q.setSql(QStringLiteral("select count(*) from Foodnurti"));
                    q.open();
                    return int(q.scalar().asInt());
                }());
    report("opening the window", open, 30);
    report("switching the current day", switchDay, 30);
    report("adding an entry", addEntry, 30);
    report("completion, per key typed", completion, 10);

    // The goal kept for adding an entry, as one row of the table of all benchmarks: the
    // median wall time of 添加 (its checks, the write, the grid, the day's totals).
    const double add = median(addEntry.wall);
    constexpr double kAddGoalMs = 10;
    std::printf("bench-row:\tadding a diet entry (checks, write, grids)\t%.2f ms\t-\t-\t≤ %.0f ms\t%s\n", add,
                kAddGoalMs, add <= kAddGoalMs ? "met" : "not met");
    return 0;
}
