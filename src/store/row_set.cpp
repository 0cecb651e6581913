#include "store/row_set.h"

#include "store/database.h"
#include "store/error.h"
#include "store/query.h"

#include <QLocale>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

namespace store {

namespace {
const QString kRowIdColumn = QStringLiteral("__rowid__");
const QString kMasterParam = QStringLiteral("__master__");

Error usage(const QString& message, int code = SQLITE_MISUSE) {
    return Error(Error::Kind::Usage, code, message);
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
        master_->details_.removeAll(this);
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    if (master)
        master->details_.append(this);
}

void RowSet::postDetails() {
    for (const QPointer<RowSet>& detail : std::as_const(details_)) {
        if (detail) {
            detail->post();
            detail->postDetails();
        }
    }
}

void RowSet::reloadDetails() {
    for (const QPointer<RowSet>& detail : std::as_const(details_)) {
        if (detail)
            detail->reloadFromMaster();
    }
}

void RowSet::reloadFromMaster() {
    if (isActive())
        open();
}

// The order as written in code, each item checked against the table's fields so that a
// mistyped name fails loudly instead of sorting by a constant.
QString RowSet::orderClause() const {
    if (orderBy_.trimmed().isEmpty())
        return QStringLiteral("rowid");
    static const QRegularExpression item(QStringLiteral("^\\s*(\\w+)(?:\\s+(ASC|DESC))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    for (const QString& part : orderBy_.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            throw usage(QStringLiteral("unreadable order \"%1\" for table %2").arg(orderBy_, table_),
                        SQLITE_ERROR);
        const QString name = m.captured(1);
        QString term;
        if (name.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
            term = QStringLiteral("rowid");
        else if (info_->indexOf(name) >= 0)
            term = quoteName(info_->fields[info_->indexOf(name)]);
        else
            throw usage(QStringLiteral("no field %1 in table %2 to order by").arg(name, table_),
                        SQLITE_ERROR);
        if (!m.captured(2).isEmpty())
            term += QLatin1Char(' ') + m.captured(2).toUpper();
        parts << term;
    }
    return parts.join(QStringLiteral(", "));
}

void RowSet::open() {
    post(); // a reload never drops a change
    postDetails();
    if (!info_)
        info_ = readTableInfo(db_, table_);

    QStringList conditions;
    if (!condition_.isEmpty())
        conditions << QLatin1Char('(') + condition_ + QLatin1Char(')');
    std::optional<QVariant> masterValue; // set when the master has a row to follow
    if (master_) {
        if (info_->indexOf(detailField_) < 0)
            throw usage(QStringLiteral("no field %1 in table %2").arg(detailField_, table_), SQLITE_ERROR);
        if (master_->isActive() && !master_->hasField(masterField_))
            throw usage(QStringLiteral("no field %1 in table %2").arg(masterField_, master_->table()),
                        SQLITE_ERROR);
        if (master_->isActive() && !master_->isEmpty()) {
            conditions << quoteName(detailField_) + QStringLiteral(" = :") + kMasterParam;
            masterValue = master_->field(masterField_).variant();
        } else {
            conditions << QStringLiteral("0"); // no master row: no detail rows
        }
    }
    QString sql = QStringLiteral("SELECT rowid AS %1, * FROM %2").arg(kRowIdColumn, quoteName(table_));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderClause();

    Query query(db_);
    query.setSql(sql);
    for (auto it = params_.cbegin(); it != params_.cend(); ++it)
        query.bind(it.key(), it.value());
    if (masterValue)
        query.bind(kMasterParam, *masterValue);
    query.open();

    rows_ = query.rows();
    rows_.first();
    clearPending();
    setState(State::Browse);
    emit reset();
    emit currentRowChanged(rows_.currentRow());
    reloadDetails();
}

void RowSet::close() {
    post();
    postDetails();
    rows_.reset({});
    clearPending();
    setState(State::Inactive);
    emit reset();
    reloadDetails();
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
        throw usage(QStringLiteral("no field %1 in table %2").arg(name, table_), SQLITE_ERROR);
    return c;
}

void RowSet::setState(State state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void RowSet::clearPending() {
    pending_.clear();
    touched_.clear();
}

void RowSet::setCurrentRow(int row) {
    post(); // leaving a changed row keeps the change, as a bound grid does
    postDetails();
    const int before = rows_.currentRow();
    rows_.setCurrentRow(row);
    if (rows_.currentRow() != before) {
        emit currentRowChanged(rows_.currentRow());
        reloadDetails();
    }
}

void RowSet::next() {
    if (rows_.currentRow() >= recordCount() - 1) {
        post();       // moving past the end leaves the row too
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
    if (isChanging())
        return Field(pending_[c]);
    if (rows_.isEmpty())
        throw usage(QStringLiteral("no current row in table %1").arg(table_), SQLITE_ERROR);
    return Field(rows_.value(rows_.currentRow(), c));
}

Field RowSet::fieldAt(int row, const QString& name) const {
    return Field(rows_.value(row, column(name)));
}

void RowSet::ensureChanging(const char* what) const {
    if (!isChanging())
        throw usage(QStringLiteral("%1 needs a row being added or changed in table %2")
                        .arg(QLatin1String(what), table_));
}

void RowSet::append() {
    if (state_ == State::Inactive)
        throw usage(QStringLiteral("table %1 is not open").arg(table_));
    // A detail row takes its key from the master's stored row: a master row still being
    // added or changed may never reach the store, and its key with it.
    if (master_ && (master_->state() != State::Browse || master_->isEmpty()))
        throw usage(QStringLiteral("no stored %1 row to add %2 rows to").arg(master_->table(), table_));
    post();
    postDetails();
    pending_ = QVector<QVariant>(rows_.columns().size());
    touched_ = QVector<bool>(rows_.columns().size(), false);
    setState(State::Insert);
    if (master_)
        setField(detailField_, master_->field(masterField_).variant());
}

void RowSet::edit() {
    if (isChanging())
        return;
    if (state_ == State::Inactive || rows_.isEmpty())
        throw usage(QStringLiteral("no row to change in table %1").arg(table_));
    pending_ = rows_.row(rows_.currentRow());
    touched_ = QVector<bool>(rows_.columns().size(), false);
    setState(State::Edit);
}

void RowSet::setField(const QString& name, const QVariant& value) {
    ensureChanging("setting a field");
    const int c = column(name);
    pending_[c] = storedValue(c, value);
    touched_[c] = true;
}

QVariant RowSet::storedValue(int column, const QVariant& value) const {
    const int field = info_ ? info_->indexOf(rows_.columns()[column]) : -1;
    if (field < 0 || !info_->isNumber(field))
        return value;
    if (value.isNull() || !value.isValid())
        return QVariant();
    auto refuse = [&] {
        return Error(Error::Kind::Constraint, SQLITE_MISMATCH, Error::Cause::NotANumber,
                     {rows_.columns()[column], value.toString().left(40)}, Error::Act::Save);
    };
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value;
    case QMetaType::Double:
    case QMetaType::Float:
        number = value.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant(); // an emptied number box is "no value", not the text ''
        bool ok = false;
        number = QLocale::c().toDouble(text, &ok);
        if (!ok)
            throw refuse();
        break;
    }
    default:
        throw refuse();
    }
    if (!std::isfinite(number))
        throw refuse();
    return QVariant(number);
}

std::optional<QVector<QVariant>> RowSet::readRow(qint64 rowid) {
    Query query(db_);
    query.setSql(QStringLiteral("SELECT rowid AS %1, * FROM %2 WHERE rowid = :rid")
                     .arg(kRowIdColumn, quoteName(table_)));
    query.bind(QStringLiteral("rid"), rowid);
    query.open();
    if (query.rows().isEmpty())
        return std::nullopt;
    return query.rows().row(0);
}

void RowSet::post() {
    if (state_ == State::Insert)
        insertPending();
    else if (state_ == State::Edit)
        updatePending();
}

void RowSet::insertPending() {
    QStringList names;
    QStringList placeholders;
    QVector<int> columns;
    for (int c = 1; c < touched_.size(); ++c) {
        if (touched_[c]) {
            names << quoteName(rows_.columns()[c]);
            placeholders << QStringLiteral(":p%1").arg(columns.size());
            columns << c;
        }
    }
    Query query(db_);
    if (names.isEmpty())
        query.setSql(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(table_)));
    else
        query.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoteName(table_), names.join(QStringLiteral(", ")),
                              placeholders.join(QStringLiteral(", "))));
    for (int i = 0; i < columns.size(); ++i)
        query.bind(QStringLiteral("p%1").arg(i), pending_[columns[i]]);
    query.execute();
    const qint64 rowid = sqlite3_last_insert_rowid(db_.handle());
    const std::optional<QVector<QVariant>> stored = readRow(rowid);
    if (!stored) // another program deleted it between our write and our read
        throw Error(Error::Kind::Gone, SQLITE_NOTFOUND,
                    QStringLiteral("the new row of table %1 was deleted at once").arg(table_),
                    Error::Act::Save);
    rows_.appendRow(*stored);
    const int row = recordCount() - 1;
    clearPending();
    setState(State::Browse);
    rows_.setCurrentRow(row);
    emit rowInserted(row);
    emit currentRowChanged(row);
    reloadDetails();
}

void RowSet::updatePending() {
    const int row = rows_.currentRow();
    QStringList assignments;
    QVector<int> columns;
    for (int c = 1; c < touched_.size(); ++c) {
        if (touched_[c]) {
            assignments << quoteName(rows_.columns()[c]) + QStringLiteral(" = :p%1").arg(columns.size());
            columns << c;
        }
    }
    if (!columns.isEmpty()) {
        Query query(db_);
        query.setSql(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = :rid")
                         .arg(quoteName(table_), assignments.join(QStringLiteral(", "))));
        for (int i = 0; i < columns.size(); ++i)
            query.bind(QStringLiteral("p%1").arg(i), pending_[columns[i]]);
        query.bind(QStringLiteral("rid"), rows_.value(row, 0));
        if (query.execute() == 0)
            dropVanishedRow(row, QStringLiteral("change"));
        const std::optional<QVector<QVariant>> stored = readRow(rows_.value(row, 0).toLongLong());
        if (!stored)
            dropVanishedRow(row, QStringLiteral("change"));
        rows_.setRow(row, *stored);
    }
    clearPending();
    setState(State::Browse);
    if (!columns.isEmpty()) {
        emit rowChanged(row);
        reloadDetails(); // the key the details follow may have changed
    }
}

void RowSet::dropVanishedRow(int row, const QString& what) {
    clearPending();
    setState(State::Browse);
    rows_.removeRow(row);
    rows_.setCurrentRow(row);
    emit rowRemoved(row);
    emit currentRowChanged(rows_.currentRow());
    reloadDetails();
    throw Error(Error::Kind::Gone, SQLITE_NOTFOUND,
                QStringLiteral("no row of table %1 to %2: another program deleted it").arg(table_, what),
                what == QLatin1String("delete") ? Error::Act::Delete : Error::Act::Save);
}

void RowSet::cancel() {
    if (!isChanging())
        return;
    clearPending();
    setState(State::Browse);
}

void RowSet::remove() {
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (state_ == State::Inactive || rows_.isEmpty())
        throw usage(QStringLiteral("no row to delete in table %1").arg(table_));
    postDetails();
    const int row = rows_.currentRow();
    Query query(db_);
    query.setSql(QStringLiteral("DELETE FROM %1 WHERE rowid = :rid").arg(quoteName(table_)));
    query.bind(QStringLiteral("rid"), rows_.value(row, 0));
    if (query.execute() == 0)
        dropVanishedRow(row, QStringLiteral("delete"));
    rows_.removeRow(row);
    rows_.setCurrentRow(row);
    emit rowRemoved(row);
    emit currentRowChanged(rows_.currentRow());
    reloadDetails();
}

} // namespace store
