#include "store/error.h"

#include <sqlite3.h>

namespace store {

namespace {
thread_local Error::Act scopedAct = Error::Act::Unknown;
}

Error::Error(Kind kind, int sqliteCode, const QString& message, Act act)
    : std::runtime_error(message.toStdString()), kind_(kind),
      act_(ActScope::current() != Act::Unknown ? ActScope::current() : act), sqliteCode_(sqliteCode),
      message_(message) {}

ActScope::ActScope(Error::Act act) : previous_(scopedAct) {
    scopedAct = act;
}

ActScope::~ActScope() {
    scopedAct = previous_;
}

Error::Act ActScope::current() {
    return scopedAct;
}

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
