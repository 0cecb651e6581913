// The food windows' searches, from the click to the grid painted, beside the same
// statement stepped with the bare SQLite API on the same store; and the opening of the
// maintenance and query windows. Each figure is the median of repeated runs.
//   bench_foods <delivered store> [runs]
// A synthetic store of 50,000 foods is built from the schema in a temporary folder.
#include "common/config.h"
#include "foods/food_search.h"
#include "gui/foods/food_maintenance_window.h"
#include "gui/foods/food_query_window.h"
#include "gui/foods/food_widgets.h"
#include "gui/theme.h"
#include "gui/widgets/image_button.h"
#include "named_child.h"
#include "store/database.h"
#include "store/query.h"
#include "store/result_table_model.h"
#include "store/tsv.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

int runs = 15;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Medians of `work` in wall-clock and in CPU milliseconds of this thread, after one run to
// warm the caches. On a shared machine the CPU time is the steadier of the two.
struct Timing {
    double wall;
    double cpu;
};

Timing timeMs(const std::function<void()>& work) {
    work();
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double c0 = threadCpuMs();
        t.start();
        work();
        wall.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - c0);
    }
    return {median(wall), median(cpu)};
}

QString password() {
    return common::Config::defaultValue(common::Config::Key::StorePassword);
}

// The statement that the query window runs for a condition, stepped with the bare API:
// prepare, bind, step every row and read every column as the grid needs it.
int stepBare(sqlite3* db, const foods::SearchCondition& c) {
    const QByteArray text = foods::foodListSql(c.condition).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("prepare: %s", sqlite3_errmsg(db));
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it) {
        const int index = sqlite3_bind_parameter_index(stmt, (":" + it.key().toUtf8()).constData());
        if (it.value().typeId() == QMetaType::QString) {
            const QByteArray v = it.value().toString().toUtf8();
            sqlite3_bind_text(stmt, index, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, index, it.value().toLongLong());
        }
    }
    int rows = 0;
    volatile double sink = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_TEXT:
                sink = sink + sqlite3_column_bytes(stmt, i) + *sqlite3_column_text(stmt, i);
                break;
            case SQLITE_NULL:
                break;
            default:
                sink = sink + sqlite3_column_double(stmt, i);
            }
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// 50,000 foods made from the delivered ones: each copy gets a number in its name and
// its short code, so names stay unique, and its values vary a little.
void buildSyntheticStore(const QString& path, const QString& schemaPath, store::Database& delivered) {
    store::Database db(path, password(), store::Database::Mode::CreateIfMissing);
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(schemaPath));
    db.exec(QString::fromUtf8(schema.readAll()));

    store::Query kinds(delivered);
    kinds.setSql(QStringLiteral("select * from foodkind"));
    kinds.open();
    store::TsvTable kindRows{{QStringLiteral("foodkindid"), QStringLiteral("foodkindname")}, {}};
    for (kinds.first(); !kinds.eof(); kinds.next())
        kindRows.rows.append({kinds.field(QStringLiteral("foodkindid")).variant(),
                              kinds.field(QStringLiteral("foodkindname")).variant()});

    store::Query foods(delivered);
    foods.setSql(QStringLiteral("select * from Foodnurti order by rowid"));
    foods.open();
    const QStringList columns = foods.rows().columns();
    store::TsvTable foodRows{columns, {}};
    const int nameColumn = columns.indexOf(QStringLiteral("foodname"));
    const int codeColumn = columns.indexOf(QStringLiteral("dm"));
    quint32 seed = 12345;
    for (int copy = 0; foodRows.rows.size() < 50000; ++copy) {
        for (int r = 0; r < foods.recordCount() && foodRows.rows.size() < 50000; ++r) {
            QVector<QVariant> row = foods.rows().row(r);
            if (copy > 0) {
                row[nameColumn] = row[nameColumn].toString() + QStringLiteral("（%1）").arg(copy);
                row[codeColumn] = row[codeColumn].toString() + QString::number(copy);
                for (int c = 0; c < row.size(); ++c) {
                    if (row[c].typeId() == QMetaType::Double) {
                        seed = seed * 1664525u + 1013904223u;
                        row[c] = row[c].toDouble() * (0.8 + 0.4 * (seed >> 8) / double(1u << 24));
                    }
                }
            }
            foodRows.rows.append(row);
        }
    }
    store::Transaction tx(db);
    store::insertRows(db, QStringLiteral("foodkind"), kindRows);
    store::insertRows(db, QStringLiteral("Foodnurti"), foodRows);
    tx.commit();
}

struct Search {
    const char* what;
    std::function<void(TForm15&)> fill; // fills the criteria
    std::function<void(TForm15&)> click;
    foods::SearchCondition condition;
};

QString ratioText(double ratio) {
    return QString::number(ratio, 'f', 2) + QStringLiteral("×");
}

// One line of the benchmark table: what, ours, yardstick, ratio, goal, verdict.
// A goal of 0 makes a row for reading, with no goal.
void benchRow(const QString& what, double ours, double yardstick, double goal) {
    const double ratio = yardstick > 0 ? ours / yardstick : 0.0;
    const QString verdict = goal <= 0      ? QStringLiteral("for reading")
                            : ratio <= goal ? QStringLiteral("met")
                                            : QStringLiteral("not met");
    const QString line =
        QStringLiteral("bench-row:\t%1\t%2 ms\t%3 ms\t%4\t%5\t%6")
            .arg(what, QString::number(ours, 'f', 2), QString::number(yardstick, 'f', 2), ratioText(ratio),
                 goal <= 0 ? QStringLiteral("-") : QStringLiteral("≤ ") + ratioText(goal), verdict);
    std::printf("%s\n", line.toUtf8().constData());
}

// Where a search's time goes, stage by stage, each stage timed on its own: the statement
// and its rows into the model, the column widths, and painting the grid.
void profileStages(TForm15& w, const foods::SearchCondition& c) {
    const Timing fill = timeMs([&] {
        testsupport::child<store::ResultTableModel>(w, "ADOQuery_swcf")
            ->setQuery(foods::foodListSql(c.condition), c.params);
    });
    // The widths are measured once per fill: timed as a fill with them, less the fill.
    const Timing fillAndSizing = timeMs([&] {
        testsupport::child<store::ResultTableModel>(w, "ADOQuery_swcf")
            ->setQuery(foods::foodListSql(c.condition), c.params);
        gui::foods::fitFoodColumns(testsupport::child<QTableView>(w, "DBGrid1"), [&](int column) {
            return testsupport::child<store::ResultTableModel>(w, "ADOQuery_swcf")->sampleRows(column, 24);
        });
    });
    const Timing sizing{fillAndSizing.wall - fill.wall, fillAndSizing.cpu - fill.cpu};
    const Timing paint = timeMs([&] { testsupport::child<QTableView>(w, "DBGrid1")->viewport()->repaint(); });
    std::printf("  %-28s %6s | stages, cpu ms: statement and rows %.2f, column widths %.2f, paint %.2f\n", "",
                "", fill.cpu, sizing.cpu, paint.cpu);
}

// The grid's visible cells as the grid shows them: place, text and alignment, read before
// any timing.
struct Cell {
    QRect rect;
    QString text;
    int alignment;
    QStaticText laidOut; // the text laid out once, before timing
    QPointF at;          // where it goes
};

std::vector<Cell> visibleCells(QTableView& grid) {
    std::vector<Cell> cells;
    const QAbstractItemModel* model = grid.model();
    const int viewHeight = grid.viewport()->height();
    const int first = grid.rowAt(0);
    if (first < 0)
        return cells;
    for (int row = first; row < model->rowCount() && grid.rowViewportPosition(row) < viewHeight; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid.isColumnHidden(column) || grid.columnViewportPosition(column) >= grid.viewport()->width())
                continue;
            const QModelIndex index = model->index(row, column);
            const QVariant alignment = model->data(index, Qt::TextAlignmentRole);
            Cell c{grid.visualRect(index).adjusted(3, 0, -3, 0), model->data(index).toString(),
                   alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter), {}, {}};
            c.laidOut = QStaticText(c.text);
            c.laidOut.setTextFormat(Qt::PlainText);
            c.laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
            c.laidOut.prepare(QTransform(), grid.font());
            const QSizeF size = c.laidOut.size();
            const qreal x = (c.alignment & Qt::AlignRight) ? c.rect.right() + 1 - size.width()
                            : (c.alignment & Qt::AlignHCenter) ? c.rect.center().x() - size.width() / 2
                                                                : c.rect.left();
            c.at = QPointF(x, c.rect.top() + (c.rect.height() - size.height()) / 2);
            cells.push_back(std::move(c));
        }
    }
    return cells;
}

// About the least painting those cells can cost: one background fill, then every text,
// laid out beforehand, drawn where it goes, into an image of the grid's size in the
// screen's format. No grid lines, no selection, no headers: what is left is putting the
// glyphs on the pixels.
void paintBare(QImage& image, const std::vector<Cell>& cells, const QFont& font) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setFont(font);
    p.setPen(Qt::black);
    for (const Cell& c : cells)
        p.drawStaticText(c.at, c.laidOut);
}

// `goal`: the largest ratio of the click (rows shown) to the bare statement.
void measureSearches(const char* storeName, store::Database& db, double goal, const char* label) {
    QComboBox foodName;
    foodName.setEditable(true);
    TForm15 w(nullptr, db, &foodName);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("the query window was not exposed");
    const int all = testsupport::child<QTableView>(w, "DBGrid1")->model()->rowCount();
    std::printf("\n%s: %d foods\n", storeName, all);

    const auto byName = [](const QString& text) {
        return [text](TForm15& f) { testsupport::child<QLineEdit>(f, "Edit1")->setText(text); };
    };
    const auto byNutrient = [](int nutrient, int op, const QString& number) {
        return [=](TForm15& f) {
            testsupport::child<QComboBox>(f, "ComboBox2")->setCurrentIndex(nutrient);
            testsupport::child<QComboBox>(f, "ComboBox3")->setCurrentIndex(op);
            testsupport::child<QLineEdit>(f, "Edit2")->setText(number);
        };
    };
    const auto clickName = [](TForm15& f) {
        QTest::mouseClick(testsupport::child<gui::ImageButton>(f, "Image6"), Qt::LeftButton);
    };
    const auto clickNutrient = [](TForm15& f) {
        QTest::mouseClick(testsupport::child<gui::ImageButton>(f, "Image7"), Qt::LeftButton);
    };
    const Search searches[] = {
        {"name search 米", byName(QStringLiteral("米")), clickName,
         foods::nameCondition(QStringLiteral("米"))},
        {"name search 牛奶", byName(QStringLiteral("牛奶")), clickName,
         foods::nameCondition(QStringLiteral("牛奶"))},
        {"简码 search dm", byName(QStringLiteral("dm")), clickName,
         foods::nameCondition(QStringLiteral("dm"))},
        {"简码 search NN", byName(QStringLiteral("NN")), clickName,
         foods::nameCondition(QStringLiteral("NN"))},
        {"nutrient 蛋白质 >= 20", byNutrient(1, 1, QStringLiteral("20")), clickNutrient,
         foods::nutrientCondition(1, 1, 20)},
        {"nutrient 能量 >= 100 (broad)", byNutrient(0, 1, QStringLiteral("100")), clickNutrient,
         foods::nutrientCondition(0, 1, 100)},
        {"all foods (全部)", [](TForm15&) {},
         [](TForm15& f) {
             QTest::mouseClick(testsupport::child<gui::ImageButton>(f, "Image2"), Qt::LeftButton);
         },
         foods::SearchCondition{}},
    };
    std::printf("  %-28s %6s | %-21s | %-21s | %s\n", "", "", "window: click to grid", "bare statement",
                "window/bare");
    std::printf("  %-28s %6s | %10s %10s | %10s %10s | %6s %6s\n", "search", "rows", "wall ms", "cpu ms",
                "wall ms", "cpu ms", "wall", "cpu");
    for (const Search& s : searches) {
        s.fill(w);
        // The click runs the search; the events after it lay out and paint the grid.
        const Timing window = timeMs([&] {
            s.click(w);
            QApplication::processEvents();
        });
        const int rows = testsupport::child<QTableView>(w, "DBGrid1")->model()->rowCount();
        int bareRows = 0;
        const Timing bare = timeMs([&] { bareRows = stepBare(db.handle(), s.condition); });
        if (bareRows != rows)
            std::printf("  (rows differ: window %d, bare %d)\n", rows, bareRows);
        std::printf("  %-28s %6d | %10.2f %10.2f | %10.2f %10.2f | %6.2f %6.2f\n", s.what, rows, window.wall,
                    window.cpu, bare.wall, bare.cpu, bare.wall > 0 ? window.wall / bare.wall : 0.0,
                    bare.cpu > 0 ? window.cpu / bare.cpu : 0.0);
        profileStages(w, s.condition);
        // A floor for reading: the bare statement plus the bare painting of what the grid
        // shows. What the window costs beyond it is its own.
        const std::vector<Cell> cells = visibleCells(*testsupport::child<QTableView>(w, "DBGrid1"));
        QImage image(testsupport::child<QTableView>(w, "DBGrid1")->viewport()->size(), QImage::Format_RGB32);
        const Timing barePaint =
            timeMs([&] { paintBare(image, cells, testsupport::child<QTableView>(w, "DBGrid1")->font()); });
        const double floor = bare.cpu + barePaint.cpu;
        std::printf("  %-28s %6s | floor, cpu ms: bare statement %.2f + bare painting of %d cells %.2f = %.2f;"
                    " window/floor %.2f\n",
                    "", "", bare.cpu, static_cast<int>(cells.size()), barePaint.cpu, floor,
                    floor > 0 ? window.cpu / floor : 0.0);
        if (label) {
            benchRow(QStringLiteral("food query, click to rows shown (CPU), %1, %2")
                         .arg(QString::fromUtf8(s.what), QString::fromUtf8(label)),
                     window.cpu, bare.cpu, goal);
            benchRow(QStringLiteral("floor: same, vs bare statement + bare painting of the shown cells, %1, %2")
                         .arg(QString::fromUtf8(s.what), QString::fromUtf8(label)),
                     window.cpu, floor, 0.0);
        }
        w.Image3Click();
    }
}

void measureOpening(store::Database& db) {
    std::printf("\nopening on the delivered store (connection already open):\n");
    const Timing maintenance = timeMs([&] {
        TForm7 w(nullptr, db);
        w.show();
        QApplication::processEvents();
    });
    QComboBox foodName;
    const Timing query = timeMs([&] {
        TForm15 w(nullptr, db, &foodName);
        w.show();
        QApplication::processEvents();
    });
    std::printf("  TForm7  (food maintenance) wall %8.2f ms, cpu %8.2f ms\n", maintenance.wall,
                maintenance.cpu);
    std::printf("  TForm15 (food query)       wall %8.2f ms, cpu %8.2f ms\n", query.wall, query.cpu);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gui::theme::apply(app);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_foods <delivered store> [runs]\n");
        return 2;
    }
    if (args.size() > 2 && args[2].toInt() > 0)
        runs = args[2].toInt();

    store::Database delivered(args[1], password());
    delivered.open();
    measureOpening(delivered);
    // The delivered table is small: its searches are printed, with no goal in the table.
    measureSearches("delivered store", delivered, 0.0, nullptr);

    if (args.contains(QStringLiteral("--delivered-only")))
        return 0;
    QTemporaryDir dir;
    const QString synthetic = dir.filePath(QStringLiteral("foods50k.dbz"));
    QElapsedTimer built;
    built.start();
    buildSyntheticStore(synthetic, QStringLiteral(NURELLE_SCHEMA_SQL), delivered);
    std::printf("\nsynthetic store built in %.1f s\n", static_cast<double>(built.elapsed()) / 1000.0);
    store::Database big(synthetic, password());
    big.open();
    measureSearches("synthetic store", big, 1.3, "50,000 foods");

    // Not the store's setting: what a page cache that holds the whole food table would
    // give. The store keeps SQLite's default of about 2 MB, less than the 50,000 foods
    // take, so every search decrypts the table's pages anew.
    big.exec(QStringLiteral("PRAGMA cache_size = -65536;"));
    measureSearches("synthetic store, 64 MB page cache", big, 1.3, nullptr);
    return 0;
}
