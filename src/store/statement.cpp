#include "store/statement.h"

#include "store/database.h"
#include "store/error.h"

#include <QDate>
#include <QDateTime>

namespace store {

namespace {

// The act a statement's text names by its first word (the text may not even prepare).
Error::Act actOfText(const QByteArray& sql, int offset) {
    const QByteArray word = sql.mid(offset, 16).trimmed().left(6).toLower();
    if (word.startsWith("select"))
        return Error::Act::Read;
    if (word.startsWith("delete"))
        return Error::Act::Delete;
    if (word.startsWith("insert") || word.startsWith("update") || word.startsWith("replac"))
        return Error::Act::Save;
    return Error::Act::Unknown;
}

} // namespace

Statement::Statement(Database& db, const QByteArray& sql, int offset, int* tail)
    : db_(db), act_(actOfText(sql, offset)) {
    const char* start = sql.constData() + offset;
    const char* rest = nullptr;
    const int rc =
        sqlite3_prepare_v2(db.handle(), start, static_cast<int>(sql.size() - offset), &stmt_, &rest);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        db.raise(rc, act_);
    }
    // What the store itself knows wins over the first word (a WITH … SELECT reads).
    if (stmt_ && sqlite3_stmt_readonly(stmt_))
        act_ = Error::Act::Read;
    else if (stmt_ && act_ != Error::Act::Delete)
        act_ = Error::Act::Save;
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
        db_.raise(rc, act_);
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
    if (act_ != Error::Act::Read && db_.inTransaction())
        db_.noteWrite(act_);
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    db_.raise(rc, act_);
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

} // namespace store
