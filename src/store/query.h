#pragma once

#include "store/field.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace store {

class Database;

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
    QVector<QVariant>& row(int row) { return rows_[row]; }
    const QVector<QVariant>& row(int row) const { return rows_[row]; }
    void removeRow(int at) { rows_.remove(at); }

private:
    QStringList columns_;
    QHash<QString, int> index_; // lower-case name -> column
    QVector<QVector<QVariant>> rows_;
    int current_ = -1;
    bool eof_ = true;
};

// A statement with :named parameters over the connection. Used the way every window
// uses its query components: close, set the text, bind the parameters, then open (a
// select, whose rows are read at once) or execute (anything else).
class Query {
public:
    explicit Query(Database& db);

    void close();
    // Replaces the statement text and forgets the parameters of the previous one.
    void setSql(const QString& sql);
    void setSql(const QStringList& lines) { setSql(lines.join(QLatin1Char('\n'))); }
    const QString& sql() const { return sql_; }

    // Name with or without the leading ':'. A value from the user is only ever bound,
    // never written into the text.
    void bind(const QString& name, const QVariant& value);

    // Runs the statement(s) and keeps the rows of the last one; on the first row.
    void open();
    // Runs the statement(s); returns the number of rows the last one changed.
    int execute();

    bool isOpen() const { return open_; }
    const ResultRows& rows() const { return rows_; }
    ResultRows& rows() { return rows_; }
    int recordCount() const { return rows_.recordCount(); }
    bool eof() const { return rows_.eof(); }
    void first() { rows_.first(); }
    void next() { rows_.next(); }
    void last() { rows_.last(); }

    // The field of the current row; throws store::Error for an unknown name or no row.
    Field field(const QString& name) const;

    // Convenience for one-value queries: the first column of the first row.
    Field scalar() const;

private:
    int run(bool keepRows);

    Database& db_;
    QString sql_;
    QHash<QString, QVariant> params_; // lower-case name without ':'
    ResultRows rows_;
    bool open_ = false;
};

} // namespace store
