#include "store/query.h"

#include "store/database.h"
#include "store/error.h"
#include "store/statement.h"

#include <cmath>

namespace store {

// ---- Statement ----------------------------------------------------------------------

Statement::Statement(Database& db, const QByteArray& sql, int offset, int* tail) : db_(db) {
    const char* start = sql.constData() + offset;
    const char* rest = nullptr;
    const int rc =
        sqlite3_prepare_v2(db.handle(), start, static_cast<int>(sql.size() - offset), &stmt_, &rest);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        db.raise(rc);
    }
    if (tail)
        *tail = rest ? static_cast<int>(rest - sql.constData()) : static_cast<int>(sql.size());
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_text(stmt_, index,
                                   value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(),
                                   -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(
                stmt_, index,
                value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8().constData(),
                -1, SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        db_.raise(rc);
}

void Statement::bindAll(const QHash<QString, QVariant>& params) {
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt_, i);
        if (!rawName)
            throw Error(Error::Kind::Usage, SQLITE_RANGE, QStringLiteral("unnamed parameter %1").arg(i));
        const QString name = QString::fromUtf8(rawName + 1).toLower(); // drop ':'
        const auto it = params.constFind(name);
        if (it == params.constEnd())
            throw Error(Error::Kind::Usage, SQLITE_RANGE,
                        QStringLiteral("no value for parameter :%1").arg(name));
        bind(i, it.value());
    }
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    db_.raise(rc);
}

QVariant Statement::column(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                   sqlite3_column_bytes(stmt_, i)));
    default:
        return QVariant();
    }
}

// ---- Field --------------------------------------------------------------------------

QString numberText(double value) {
    if (value == 0.0)
        return QStringLiteral("0"); // also folds -0
    // 15 significant digits drop the binary noise (21.29, not 21.289999999999999).
    return QString::number(value, 'g', 15);
}

QString Field::asString() const {
    if (isNull())
        return QString();
    switch (value_.typeId()) {
    case QMetaType::Double:
        return numberText(value_.toDouble());
    default:
        return value_.toString();
    }
}

double Field::asDouble() const {
    if (isNull())
        return 0.0;
    if (value_.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value_.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return value_.toDouble();
}

qint64 Field::asInt() const {
    if (isNull())
        return 0;
    if (value_.typeId() == QMetaType::LongLong)
        return value_.toLongLong();
    return static_cast<qint64>(std::trunc(asDouble()));
}

QDate Field::asDate() const {
    if (isNull())
        return QDate();
    if (value_.typeId() == QMetaType::QDate)
        return value_.toDate();
    const QString text = value_.toString().trimmed();
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime Field::asDateTime() const {
    if (isNull())
        return QDateTime();
    const QString text = value_.toString().trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime moment = QDateTime::fromString(text, QString::fromLatin1(format));
        if (moment.isValid())
            return moment;
    }
    return QDateTime();
}

// ---- ResultRows ---------------------------------------------------------------------

void ResultRows::reset(QStringList columns) {
    columns_ = std::move(columns);
    index_.clear();
    for (int i = 0; i < columns_.size(); ++i)
        index_.insert(columns_[i].toLower(), i);
    rows_.clear();
    current_ = -1;
    eof_ = true;
}

int ResultRows::columnIndex(const QString& name) const {
    return index_.value(name.toLower(), -1);
}

void ResultRows::setCurrentRow(int row) {
    if (rows_.isEmpty()) {
        current_ = -1;
        eof_ = true;
        return;
    }
    current_ = std::clamp(row, 0, recordCount() - 1);
    eof_ = false;
}

void ResultRows::next() {
    if (rows_.isEmpty() || current_ >= recordCount() - 1) {
        eof_ = true;
        return;
    }
    ++current_;
}

// ---- Query --------------------------------------------------------------------------

Query::Query(Database& db) : db_(db) {}

void Query::close() {
    rows_.reset({});
    open_ = false;
}

void Query::setSql(const QString& sql) {
    close();
    sql_ = sql;
    params_.clear();
}

void Query::bind(const QString& name, const QVariant& value) {
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    params_.insert(key, value);
}

int Query::run(bool keepRows) {
    const QByteArray text = sql_.toUtf8();
    int offset = 0;
    int changes = 0;
    while (offset < text.size()) {
        int tail = 0;
        Statement statement(db_, text, offset, &tail);
        offset = tail;
        if (statement.isNull())
            continue;
        statement.bindAll(params_);
        if (keepRows) {
            QStringList columns;
            for (int i = 0; i < statement.columnCount(); ++i)
                columns << statement.columnName(i);
            if (!columns.isEmpty())
                rows_.reset(columns);
        }
        while (statement.step()) {
            if (!keepRows)
                continue;
            QVector<QVariant> row(statement.columnCount());
            for (int i = 0; i < row.size(); ++i)
                row[i] = statement.column(i);
            rows_.appendRow(std::move(row));
        }
        changes = sqlite3_changes(db_.handle());
    }
    return changes;
}

void Query::open() {
    rows_.reset({});
    open_ = false;
    run(true);
    open_ = true;
    rows_.first();
}

int Query::execute() {
    close();
    return run(false);
}

Field Query::field(const QString& name) const {
    const int column = rows_.columnIndex(name);
    if (column < 0)
        throw Error(Error::Kind::Usage, SQLITE_ERROR, QStringLiteral("no field %1 in the result").arg(name));
    if (rows_.eof())
        throw Error(Error::Kind::Usage, SQLITE_ERROR,
                    QStringLiteral("no current row for field %1").arg(name));
    return Field(rows_.value(rows_.currentRow(), column));
}

Field Query::scalar() const {
    if (rows_.isEmpty() || rows_.columns().isEmpty())
        return Field();
    return Field(rows_.value(0, 0));
}

} // namespace store
