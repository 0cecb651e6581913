#pragma once

// Internal to the store: one prepared statement, owned.

#include "store/error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace store {

class Database;

class Statement {
public:
    // Prepares the first statement of `sql` starting at `offset` (bytes of the UTF-8
    // text); `tail` receives where the next one starts. An empty statement (only
    // blanks or comments) leaves isNull() true.
    Statement(Database& db, const QByteArray& sql, int offset, int* tail);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isNull() const { return stmt_ == nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    void bind(int index, const QVariant& value);
    // Binds every parameter of the statement by name from `params` (lower-case names
    // without ':'); a parameter without a value is an error, not a silent NULL.
    void bindAll(const QHash<QString, QVariant>& params);

    // Steps once: true when a row is ready, false when done; throws on failure.
    bool step();
    int columnCount() const { return sqlite3_column_count(stmt_); }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
    QVariant column(int i) const;
    // The current row's value of column `i` without a QVariant: its storage class
    // (SQLITE_INTEGER ... SQLITE_NULL), as a double, or its bytes (UTF-8 for a text),
    // valid until the next step.
    int columnType(int i) const { return sqlite3_column_type(stmt_, i); }
    double columnDouble(int i) const { return sqlite3_column_double(stmt_, i); }
    QByteArrayView columnBytes(int i) const {
        const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return QByteArrayView(bytes, sqlite3_column_bytes(stmt_, i));
    }

    // What the statement does, to tell the user what did not happen when it fails.
    Error::Act act() const { return act_; }

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    Error::Act act_ = Error::Act::Unknown;
};

} // namespace store
