#include "store/error.h"

#include <sqlite3.h>

namespace store {

namespace {
thread_local Error::Act scopedAct = Error::Act::Unknown;

// For logs and what(): the cause and its facts, never a sentence for the user.
QString technicalAccount(Error::Cause cause, const QStringList& facts) {
    const char* name = "store";
    switch (cause) {
    case Error::Cause::Store:
        break;
    case Error::Cause::NewerSchema:
        name = "newer schema";
        break;
    case Error::Cause::UpgradeNoFolder:
        name = "upgrade backup folder not made";
        break;
    case Error::Cause::UpgradeNoBackup:
        name = "upgrade backup not written";
        break;
    case Error::Cause::UpgradeFailed:
        name = "upgrade failed";
        break;
    case Error::Cause::NotANumber:
        name = "not a number";
        break;
    }
    return QString::fromLatin1(name) + QStringLiteral(": ") + facts.join(QStringLiteral(", "));
}
} // namespace

Error::Error(Kind kind, int sqliteCode, const QString& message, Act act)
    : std::runtime_error(message.toStdString()), kind_(kind),
      act_(ActScope::current() != Act::Unknown ? ActScope::current() : act), sqliteCode_(sqliteCode),
      message_(message) {}

Error::Error(Kind kind, int sqliteCode, Cause cause, const QStringList& facts, Act act)
    : Error(kind, sqliteCode, technicalAccount(cause, facts), act) {
    cause_ = cause;
    facts_ = facts;
}

ActScope::ActScope(Error::Act act) : previous_(scopedAct) {
    scopedAct = act;
}

ActScope::~ActScope() {
    scopedAct = previous_;
}

Error::Act ActScope::current() {
    return scopedAct;
}

bool Error::writeBackPending() const {
    return kind_ == Kind::Removed && sqliteCode_ == SQLITE_READONLY_DBMOVED;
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
