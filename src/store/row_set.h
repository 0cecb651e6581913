#pragma once

#include "store/field.h"
#include "store/result_rows.h"
#include "store/table_info.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <optional>

namespace store {

class Database;

// An editable row set over all fields of one table, bound to the windows' grids and
// edits: it has a current row and is in one of the states browse, insert or edit.
// append()/edit() start a change, setField() fills the pending row, post() writes it to
// the store at once, cancel() drops it, remove() deletes the current row.
//
// The rows are read once by open() (a static set): rows that another program adds later
// appear on the next open(). A detail set follows a master set: it holds only the rows
// whose key field equals the master's current value of its key, and reloads whenever the
// master moves or reloads.
//
// A change is never dropped silently: every way of leaving a pending row (moving, next
// past the end, close, a reload, a master that moves) posts it first; when that post
// fails the error reaches the caller and the row stays pending. A value for a number
// field is stored as a number or NULL (empty text), never as text.
class RowSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };

    RowSet(Database& db, const QString& table, QObject* parent = nullptr);

    const QString& table() const { return table_; }

    // A condition written in code (never from the user); values go in `params` and are
    // bound. Takes effect on the next open().
    void setFilter(const QString& condition, const QVariantMap& params = {});
    // Fields of the table (or rowid), comma-separated, each optionally ASC or DESC; checked
    // against the table's fields on the next open().
    void setOrderBy(const QString& orderBy);

    // Follow `master`: rows where `detailField` equals the master's `masterField`. Both
    // names are checked against the tables' fields on the next open(). A detail adds rows
    // only while its master is browsing a stored row.
    void setMaster(RowSet* master, const QString& masterField, const QString& detailField);

    // Both post a pending row (and the details' pending rows) first.
    void open();
    void close();
    bool isActive() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // The table's field names in table order (without the hidden row key).
    QStringList fieldNames() const;
    bool hasField(const QString& name) const;

    int recordCount() const { return rows_.recordCount(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int currentRow() const { return rows_.currentRow(); }
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void last() { setCurrentRow(recordCount() - 1); }
    void next();
    void prior();
    bool eof() const { return rows_.eof(); }
    bool bof() const { return rows_.bof(); }

    // The current row's field, or the pending row's while inserting or editing.
    Field field(const QString& name) const;
    // Any row's field (for grids); `row` in 0..recordCount()-1.
    Field fieldAt(int row, const QString& name) const;

    void append();
    void edit();
    void setField(const QString& name, const QVariant& value);
    // Writes the pending row. A changed row that another program deleted meanwhile is an
    // error (store::Error::Kind::Gone) and leaves the set.
    void post();
    void cancel();
    // Deletes the current row (a row being added is only dropped). A row that is already
    // gone from the store is an error too, and leaves the set.
    void remove();

signals:
    // The rows were read anew (open, close, a master that moved).
    void reset();
    void currentRowChanged(int row);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void stateChanged(store::RowSet::State state);

private:
    int column(const QString& name) const; // throws for an unknown field
    void setState(State state);
    void clearPending();
    bool isChanging() const { return state_ == State::Insert || state_ == State::Edit; }
    void postDetails();
    void reloadDetails();
    void reloadFromMaster();
    QString orderClause() const;
    std::optional<QVector<QVariant>> readRow(qint64 rowid);
    void ensureChanging(const char* what) const;
    void insertPending();
    void updatePending();
    // Drops a row the store no longer has and reports it.
    [[noreturn]] void dropVanishedRow(int row, const QString& what);
    // The value as the field's declared type stores it; throws for a non-number.
    QVariant storedValue(int column, const QVariant& value) const;

    Database& db_;
    QString table_;
    QString condition_;
    QVariantMap params_;
    QString orderBy_;
    QPointer<RowSet> master_;
    QString masterField_;
    QString detailField_;
    QList<QPointer<RowSet>> details_;
    std::optional<TableInfo> info_; // read on the first open()

    ResultRows rows_; // column 0 is the hidden rowid
    State state_ = State::Inactive;
    QVector<QVariant> pending_;
    QVector<bool> touched_;
};

} // namespace store
