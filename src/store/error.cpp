#include "store/error.h"

#include <sqlite3.h>

namespace store {

Error::Error(Kind kind, int sqliteCode, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), sqliteCode_(sqliteCode), message_(message) {}

Error::Kind Error::kindOf(int sqliteCode) {
    switch (sqliteCode & 0xff) {
    case SQLITE_CANTOPEN:
        return Kind::Missing;
    case SQLITE_NOTADB:
        return Kind::NotADatabase;
    case SQLITE_CORRUPT:
        return Kind::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Busy;
    case SQLITE_CONSTRAINT:
        return Kind::Constraint;
    case SQLITE_READONLY:
        return Kind::ReadOnly;
    case SQLITE_FULL:
        return Kind::Full;
    case SQLITE_IOERR:
        return Kind::Io;
    case SQLITE_MISUSE:
    case SQLITE_RANGE:
        return Kind::Usage;
    default:
        return Kind::Other;
    }
}

} // namespace store
