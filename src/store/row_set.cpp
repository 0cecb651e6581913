#include "store/row_set.h"

#include "store/database.h"
#include "store/error.h"

#include <sqlite3.h>

#include <optional>

namespace store {

namespace {
const QString kRowIdColumn = QStringLiteral("__rowid__");
const QString kMasterParam = QStringLiteral("__master__");

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

RowSet::RowSet(Database& db, const QString& table, QObject* parent)
    : QObject(parent), db_(db), table_(table) {}

void RowSet::setFilter(const QString& condition, const QVariantMap& params) {
    condition_ = condition;
    params_ = params;
}

void RowSet::setOrderBy(const QString& orderBy) {
    orderBy_ = orderBy;
}

void RowSet::setMaster(RowSet* master, const QString& masterField, const QString& detailField) {
    if (master_)
        disconnect(master_, nullptr, this, nullptr);
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    if (!master)
        return;
    connect(master, &RowSet::reset, this, &RowSet::reloadFromMaster);
    connect(master, &RowSet::currentRowChanged, this, &RowSet::reloadFromMaster);
    connect(master, &RowSet::rowChanged, this, &RowSet::reloadFromMaster);
}

void RowSet::reloadFromMaster() {
    if (isActive())
        open();
}

void RowSet::open() {
    QStringList conditions;
    if (!condition_.isEmpty())
        conditions << QLatin1Char('(') + condition_ + QLatin1Char(')');
    std::optional<QVariant> masterValue; // set when the master has a row to follow
    if (master_) {
        if (master_->isActive() && !master_->isEmpty()) {
            conditions << quoted(detailField_) + QStringLiteral(" = :") + kMasterParam;
            masterValue = master_->field(masterField_).variant();
        } else {
            conditions << QStringLiteral("0"); // no master row: no detail rows
        }
    }
    QString sql = QStringLiteral("SELECT rowid AS %1, * FROM %2").arg(kRowIdColumn, quoted(table_));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + (orderBy_.isEmpty() ? QStringLiteral("rowid") : orderBy_);

    Query query(db_);
    query.setSql(sql);
    for (auto it = params_.cbegin(); it != params_.cend(); ++it)
        query.bind(it.key(), it.value());
    if (masterValue)
        query.bind(kMasterParam, *masterValue);
    query.open();

    rows_ = query.rows();
    rows_.first();
    pending_.clear();
    touched_.clear();
    setState(State::Browse);
    emit reset();
    emit currentRowChanged(rows_.currentRow());
}

void RowSet::close() {
    rows_.reset({});
    pending_.clear();
    touched_.clear();
    setState(State::Inactive);
    emit reset();
}

QStringList RowSet::fieldNames() const {
    return rows_.columns().mid(1);
}

bool RowSet::hasField(const QString& name) const {
    return rows_.columnIndex(name) > 0;
}

int RowSet::column(const QString& name) const {
    const int c = rows_.columnIndex(name);
    if (c <= 0)
        throw Error(Error::Kind::Usage, SQLITE_ERROR,
                    QStringLiteral("no field %1 in table %2").arg(name, table_));
    return c;
}

void RowSet::setState(State state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void RowSet::setCurrentRow(int row) {
    if (state_ == State::Insert || state_ == State::Edit)
        post(); // leaving a changed row keeps the change, as a bound grid does
    const int before = rows_.currentRow();
    rows_.setCurrentRow(row);
    if (rows_.currentRow() != before)
        emit currentRowChanged(rows_.currentRow());
}

void RowSet::next() {
    if (rows_.currentRow() >= recordCount() - 1) {
        rows_.next(); // sets eof
        return;
    }
    setCurrentRow(rows_.currentRow() + 1);
}

void RowSet::prior() {
    setCurrentRow(rows_.currentRow() - 1);
}

Field RowSet::field(const QString& name) const {
    const int c = column(name);
    if (state_ == State::Insert || state_ == State::Edit)
        return Field(pending_[c]);
    if (rows_.isEmpty())
        throw Error(Error::Kind::Usage, SQLITE_ERROR,
                    QStringLiteral("no current row in table %1").arg(table_));
    return Field(rows_.value(rows_.currentRow(), c));
}

Field RowSet::fieldAt(int row, const QString& name) const {
    return Field(rows_.value(row, column(name)));
}

void RowSet::ensureChanging(const char* what) const {
    if (state_ != State::Insert && state_ != State::Edit)
        throw Error(Error::Kind::Usage, SQLITE_MISUSE,
                    QStringLiteral("%1 needs a row being added or changed in table %2")
                        .arg(QLatin1String(what), table_));
}

void RowSet::append() {
    if (state_ == State::Inactive)
        throw Error(Error::Kind::Usage, SQLITE_MISUSE, QStringLiteral("table %1 is not open").arg(table_));
    // An entry belongs to a day: without a master row there is nothing to attach it to.
    if (master_ && (!master_->isActive() || master_->isEmpty()))
        throw Error(Error::Kind::Usage, SQLITE_MISUSE,
                    QStringLiteral("no %1 row to add %2 rows to").arg(master_->table(), table_));
    if (state_ != State::Browse)
        post();
    pending_ = QVector<QVariant>(rows_.columns().size());
    touched_ = QVector<bool>(rows_.columns().size(), false);
    setState(State::Insert);
    if (master_)
        setField(detailField_, master_->field(masterField_).variant());
}

void RowSet::edit() {
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (state_ == State::Inactive || rows_.isEmpty())
        throw Error(Error::Kind::Usage, SQLITE_MISUSE,
                    QStringLiteral("no row to change in table %1").arg(table_));
    pending_ = rows_.row(rows_.currentRow());
    touched_ = QVector<bool>(rows_.columns().size(), false);
    setState(State::Edit);
}

void RowSet::setField(const QString& name, const QVariant& value) {
    ensureChanging("setting a field");
    const int c = column(name);
    pending_[c] = value;
    touched_[c] = true;
}

QVector<QVariant> RowSet::readRow(qint64 rowid) {
    Query query(db_);
    query.setSql(
        QStringLiteral("SELECT rowid AS %1, * FROM %2 WHERE rowid = :rid").arg(kRowIdColumn, quoted(table_)));
    query.bind(QStringLiteral("rid"), rowid);
    query.open();
    if (query.rows().isEmpty())
        return QVector<QVariant>(rows_.columns().size());
    return query.rows().row(0);
}

void RowSet::post() {
    if (state_ != State::Insert && state_ != State::Edit)
        return;
    QStringList names;
    QVector<int> columns;
    for (int c = 1; c < touched_.size(); ++c) {
        if (touched_[c]) {
            names << quoted(rows_.columns()[c]);
            columns << c;
        }
    }
    Query query(db_);
    if (state_ == State::Insert) {
        if (names.isEmpty()) {
            query.setSql(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table_)));
        } else {
            QStringList placeholders;
            for (int i = 0; i < columns.size(); ++i)
                placeholders << QStringLiteral(":p%1").arg(i);
            query.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quoted(table_), names.join(QStringLiteral(", ")),
                                  placeholders.join(QStringLiteral(", "))));
        }
        for (int i = 0; i < columns.size(); ++i)
            query.bind(QStringLiteral("p%1").arg(i), pending_[columns[i]]);
        query.execute();
        const qint64 rowid = sqlite3_last_insert_rowid(db_.handle());
        rows_.appendRow(readRow(rowid));
        const int row = recordCount() - 1;
        pending_.clear();
        touched_.clear();
        setState(State::Browse);
        rows_.setCurrentRow(row);
        emit rowInserted(row);
        emit currentRowChanged(row);
        return;
    }

    const int row = rows_.currentRow();
    if (!columns.isEmpty()) {
        QStringList assignments;
        for (int i = 0; i < columns.size(); ++i)
            assignments << names[i] + QStringLiteral(" = :p%1").arg(i);
        query.setSql(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :rid")
                         .arg(quoted(table_), assignments.join(QStringLiteral(", "))));
        for (int i = 0; i < columns.size(); ++i)
            query.bind(QStringLiteral("p%1").arg(i), pending_[columns[i]]);
        query.bind(QStringLiteral("rid"), rows_.value(row, 0));
        query.execute();
        rows_.row(row) = readRow(rows_.value(row, 0).toLongLong());
    }
    pending_.clear();
    touched_.clear();
    setState(State::Browse);
    if (!columns.isEmpty())
        emit rowChanged(row);
}

void RowSet::cancel() {
    if (state_ != State::Insert && state_ != State::Edit)
        return;
    pending_.clear();
    touched_.clear();
    setState(State::Browse);
}

void RowSet::remove() {
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (state_ == State::Inactive || rows_.isEmpty())
        throw Error(Error::Kind::Usage, SQLITE_MISUSE,
                    QStringLiteral("no row to delete in table %1").arg(table_));
    const int row = rows_.currentRow();
    Query query(db_);
    query.setSql(QStringLiteral("DELETE FROM %1 WHERE rowid = :rid").arg(quoted(table_)));
    query.bind(QStringLiteral("rid"), rows_.value(row, 0));
    query.execute();
    rows_.removeRow(row);
    rows_.setCurrentRow(row);
    emit rowRemoved(row);
    emit currentRowChanged(rows_.currentRow());
}

} // namespace store
