#pragma once

#include "store/grid_model.h"

#include <QByteArray>
#include <QVariantMap>

#include <vector>

namespace store {

class Database;

// A read-only, sortable table model over the rows of one select, for grids that only
// show a result. The rows are read straight from the statement into one flat block: a
// number stays a double and a text stays its UTF-8 bytes until a cell is shown, so a
// fill costs little more than stepping the statement, and a grid pays for the text of
// the rows it paints. Numbers sort as numbers, texts in Chinese collation order, and
// empty values first.
class ResultTableModel : public GridModel {
    Q_OBJECT
public:
    ResultTableModel(Database& db, QList<Column> columns, QObject* parent = nullptr);

    // Runs `sql` (a select written in code, never from the user) with its bound values and
    // shows its rows; the previous sort order is kept. Every column given at construction
    // must be in the result. On an error the model keeps its rows and the error is thrown.
    void setQuery(const QString& sql, const QVariantMap& params = {});
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A cell's value as the store holds it (a double, a QString or an invalid QVariant for
    // NULL), by the row as shown (after sorting).
    QVariant value(int row, int column) const;
    // The text the grid shows for a cell.
    QString text(int row, int column) const;
    // The rows (as shown) worth measuring for a column's width, without printing every
    // cell: for a column of texts the `count` longest (by their bytes), for numbers the
    // largest and the smallest and `count` rows spread evenly over the result, which catch
    // the usual number of decimals.
    QList<int> sampleRows(int column, int count) const;

private:
    enum Type : unsigned char { Null, Number, Text };
    struct Cell {
        Type type = Null;
        quint32 length = 0; // text: bytes
        union {
            double number;
            quint32 offset; // text: where its bytes start in text_
        };
        Cell() : number(0) {}
    };

    const Cell& cell(int row, int column) const {
        return cells_[static_cast<size_t>(order_[static_cast<size_t>(row)]) * columns_.size() +
                      static_cast<size_t>(column)];
    }
    void applySort();
    void sampleAllColumns(int count) const;

    Database& db_;
    std::vector<Cell> cells_; // row after row, one cell per column
    QByteArray text_;         // the UTF-8 bytes of every text cell
    std::vector<int> order_;  // shown row -> read row
    int rows_ = 0;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    // What sampleRows picks from, found for every column in one pass over the rows at the
    // first call after a fill.
    struct ColumnSample {
        std::vector<std::pair<quint32, int>> longest; // (bytes, read row), longest first
        int largest = -1;                             // read rows; -1: no number
        int smallest = -1;
    };
    mutable std::vector<ColumnSample> samples_;
    mutable int sampledCount_ = -1; // the count samples_ were taken for; -1: none
};

} // namespace store
