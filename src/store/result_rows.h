#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace store {

// Column names and rows of a result, read all at once (a static row set) with a
// current row. Field names are matched without regard to case.
class ResultRows {
public:
    void reset(QStringList columns);
    void appendRow(QVector<QVariant> row) { rows_.append(std::move(row)); }

    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const; // -1 when unknown
    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }

    // Navigation. eof() is true past the last row and on an empty set.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(recordCount() - 1); }
    void next();
    bool eof() const { return eof_ || rows_.isEmpty(); }
    bool bof() const { return current_ <= 0; }

    const QVariant& value(int row, int column) const { return rows_[row][column]; }
    const QVector<QVariant>& row(int row) const { return rows_[row]; }
    void setRow(int row, QVector<QVariant> values) { rows_[row] = std::move(values); }
    void removeRow(int at) { rows_.remove(at); }

private:
    QStringList columns_;
    QHash<QString, int> index_; // lower-case name -> column
    QVector<QVector<QVariant>> rows_;
    int current_ = -1;
    bool eof_ = true;
};

} // namespace store
