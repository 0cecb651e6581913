#include "store/database.h"

#include "common/private_files.h"
#include "store/cipher.h"
#include "store/error.h"
#include "store/schema_version.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <utility>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {
bool sameFile(const QString& file, unsigned long long device, unsigned long long inode) {
    struct stat now {};
    return ::stat(QFile::encodeName(file).constData(), &now) == 0 && now.st_dev == device &&
           now.st_ino == inode;
}

// A failure of the connection is about its main file unless it says otherwise.
Error withFile(Error error, const QString& file) {
    if (error.file().isEmpty())
        error.setFile(file);
    return error;
}
} // namespace

Database::Database(const QString& path, const QString& password, Mode mode)
    : path_(path), password_(password.toUtf8()), mode_(mode) {}

Database::~Database() {
    close();
}

void Database::open() {
    if (db_)
        return;
    const QFileInfo info(path_);
    const bool existing = mode_ != Mode::CreateIfMissing;
    if (existing && (!info.exists() || !info.isFile())) {
        Error error(Error::Kind::Missing, SQLITE_CANTOPEN,
                    QStringLiteral("unable to open database file: %1").arg(path_));
        error.setFile(path_);
        throw error;
    }

    // SQLite takes an empty file for a new, empty database and would start writing one
    // into it; for the application that is no data store at all.
    if (existing && info.size() == 0) {
        Error error(Error::Kind::NotADatabase, SQLITE_NOTADB,
                    QStringLiteral("the file is empty: %1").arg(path_));
        error.setFile(path_);
        throw error;
    }

    // A store made here is the user's alone from its first byte.
    if (mode_ == Mode::CreateIfMissing && !info.exists())
        common::createPrivateFile(path_);
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: a missing file must stay missing.
    const int flags = mode_ == Mode::ReadOnly
                          ? SQLITE_OPEN_READONLY
                          : SQLITE_OPEN_READWRITE | (mode_ == Mode::CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path_.toUtf8().constData(), &db, flags, nullptr);
    auto fail = [&](int code) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close(db);
        Error error(Error::kindOf(code), code, message);
        error.setFile(path_);
        throw error;
    };
    if (rc != SQLITE_OK)
        fail(rc);
    rc = cipher::keyHandle(db, password_);
    if (rc != SQLITE_OK)
        fail(rc);
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    // Every page is decrypted on its way into the cache: a cache that holds the whole
    // food table (about 10 MB at 50,000 foods) keeps a search from decrypting it anew.
    sqlite3_exec(db, "PRAGMA cache_size = -32768;", nullptr, nullptr, nullptr);
    // The key is only checked when a page is read: read the schema now, so that a
    // wrong password or a damaged file is reported here and the handle is not kept.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    if (!sharedPath_.isEmpty()) {
        QString failure;
        rc = attachShared(db, &failure);
        // A shared store that no start of this build has opened yet (a store file named on
        // the command line is the first): brought up to date on a connection of its own, as
        // a start would; the attached schema follows.
        if (rc == SQLITE_OK && mode_ == Mode::OpenExisting &&
            schemaversion::read(db, kSharedSchema) < schemaversion::kCurrent) {
            try {
                Database own(sharedPath_, QString::fromUtf8(password_));
                own.handle();
            } catch (const Error&) {
                sqlite3_close(db);
                throw;
            }
        }
        if (rc != SQLITE_OK) {
            sqlite3_close(db);
            // Her store has just opened with the same key: a shared store that cannot be
            // read with it is damaged, not keyed otherwise.
            const bool damaged = (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
            Error error(damaged ? Error::Kind::Corrupt : Error::kindOf(rc), rc,
                        QStringLiteral("%1: %2").arg(failure, sharedPath_));
            error.setFile(sharedPath_);
            throw error;
        }
    }
    db_ = db;
    struct stat opened {};
    if (::stat(QFile::encodeName(path_).constData(), &opened) == 0) {
        fileDevice_ = opened.st_dev;
        fileInode_ = opened.st_ino;
    }
    sharedDevice_ = sharedInode_ = 0;
    if (!sharedPath_.isEmpty() && ::stat(QFile::encodeName(sharedPath_).constData(), &opened) == 0) {
        sharedDevice_ = opened.st_dev;
        sharedInode_ = opened.st_ino;
    }
    // A store from an earlier build gets this build's tables before anything reads it; one
    // from a newer build is refused untouched.
    if (mode_ == Mode::OpenExisting) {
        try {
            schemaversion::bringUpToDate(*this, db_);
        } catch (const Error&) {
            close();
            throw;
        }
    }
}

int Database::attachShared(sqlite3* db, QString* failure) const {
    const QFileInfo info(sharedPath_);
    if (!info.isFile() || info.size() == 0) {
        *failure = QStringLiteral("unable to open database file");
        return info.exists() ? SQLITE_NOTADB : SQLITE_CANTOPEN;
    }
    // Both values bound: the path is the user's folder, the key the settings' password.
    sqlite3_stmt* attach = nullptr;
    int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS shared KEY ?2;", -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray file = sharedPath_.toUtf8();
        sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(attach, 2, password_.constData(), int(password_.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(attach);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(attach);
    // The food table lives there: the same cache as a store of its own would have.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA shared.cache_size = -32768; SELECT count(*) FROM shared.sqlite_master;",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        *failure = QString::fromUtf8(sqlite3_errmsg(db));
    return rc;
}

void Database::switchTo(const QString& mainPathIn, const QString& sharedPathIn) {
    // Copies: the caller may pass this connection's own path().
    const QString mainPath = mainPathIn;
    const QString sharedPath = sharedPathIn;
    if (transactionDepth_ > 0)
        throw withFile(
            Error(Error::Kind::Usage, SQLITE_MISUSE, QStringLiteral("switching stores inside a transaction")),
            path_);
    sqlite3* old = db_;
    const QString oldPath = std::exchange(path_, mainPath);
    const QString oldShared = std::exchange(sharedPath_, sharedPath);
    const unsigned long long oldDevice = fileDevice_, oldInode = fileInode_;
    const unsigned long long oldSharedDevice = sharedDevice_, oldSharedInode = sharedInode_;
    db_ = nullptr;
    try {
        open();
    } catch (const Error&) {
        path_ = oldPath;
        sharedPath_ = oldShared;
        db_ = old;
        fileDevice_ = oldDevice;
        fileInode_ = oldInode;
        sharedDevice_ = oldSharedDevice;
        sharedInode_ = oldSharedInode;
        throw;
    }
    if (old)
        sqlite3_close_v2(old);
}

void Database::setPaths(const QString& mainPath, const QString& sharedPath) {
    if (db_)
        throw withFile(
            Error(Error::Kind::Usage, SQLITE_MISUSE, QStringLiteral("setting the files of an open store")),
            path_);
    path_ = mainPath;
    sharedPath_ = sharedPath;
}

void Database::close() {
    if (!db_)
        return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    transactionDepth_ = 0;
}

sqlite3* Database::handle() {
    if (db_ && transactionDepth_ == 0) {
        checkFileStillThere();
        reopenIfNowWritable();
    }
    open();
    return db_;
}

namespace {
bool canWrite(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}
} // namespace

void Database::reopenIfNowWritable() {
    if (sqlite3_db_readonly(db_, "main") != 1 || mode_ != Mode::OpenExisting || !canWrite(path_))
        return;
    // The read-only handle goes only once the new one is open: a failure leaves the
    // program reading as before.
    sqlite3* readOnly = db_;
    db_ = nullptr;
    try {
        open();
    } catch (const Error&) {
        db_ = readOnly;
        return;
    }
    sqlite3_close_v2(readOnly);
}

void Database::setPassword(const QString& password) {
    close();
    password_ = password.toUtf8();
}

void Database::setBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

namespace {
bool isWriteProtected(const QString& path) {
    return QFileInfo::exists(path) &&
           (::access(QFile::encodeName(path).constData(), W_OK) != 0 ||
            ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) != 0);
}
} // namespace

Error::Kind Database::kindOfFailure(int code) const {
    const Error::Kind kind = Error::kindOf(code);
    if (kind != Error::Kind::Io && kind != Error::Kind::Missing && kind != Error::Kind::Other)
        return kind;
    // An immutable or write-protected file fails a write with a disk error; say what it is.
    if (isWriteProtected(path_) || (!sharedPath_.isEmpty() && isWriteProtected(sharedPath_)))
        return Error::Kind::ReadOnly;
    return kind;
}

QString Database::failedFile(Error::Kind kind) const {
    // With two stores on the connection, a write refused for protection is the shared
    // store's when hers can be written.
    if (kind == Error::Kind::ReadOnly && !sharedPath_.isEmpty() && !isWriteProtected(path_) &&
        isWriteProtected(sharedPath_))
        return sharedPath_;
    return path_;
}

namespace {
// Whether SQLite's quick check finds one schema of the handle damaged. A check that cannot
// run for another reason (locked, interrupted) says nothing.
bool failsQuickCheck(sqlite3* db, const char* schema) {
    const QByteArray sql = QByteArray("PRAGMA \"") + schema + "\".quick_check(1);";
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        return !text || qstrcmp(text, "ok") != 0;
    }
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}
} // namespace

QString Database::damagedFile() const {
    if (failsQuickCheck(db_, "main"))
        return path_;
    if (!sharedPath_.isEmpty() && failsQuickCheck(db_, kSharedSchema))
        return sharedPath_;
    return {};
}

void Database::raise(int code, Error::Act act) const {
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
    Error::Kind kind = kindOfFailure(code);
    QString file = failedFile(kind);
    // A read that finds a page it cannot decode: check which store it is, so that the user
    // is told which file is damaged (and offered its backups), not a wrong password.
    if (db_ && ((code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB)) {
        const QString damaged = damagedFile();
        if (!damaged.isEmpty()) {
            kind = Error::Kind::Corrupt;
            file = damaged;
        }
    }
    // A write to a file that was deleted or moved away since it was opened: the next
    // statement writes it back (see checkFileStillThere); this one did not happen.
    if (db_ && sqlite3_extended_errcode(db_) == SQLITE_READONLY_DBMOVED) {
        kind = Error::Kind::Removed;
        code = SQLITE_READONLY_DBMOVED;
        file = !sharedPath_.isEmpty() && !sameFile(sharedPath_, sharedDevice_, sharedInode_) ? sharedPath_
                                                                                             : path_;
    }
    Error error(kind, code, message, act);
    error.setFile(file);
    throw error;
}

int Database::copyOpenStoreTo(const QString& target, QString* failure, const char* schema,
                              const QByteArray& key) {
    const QByteArray file = QFile::encodeName(target);
    // Private before the first page is written (the journal takes the file's mode).
    common::createPrivateFile(target);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = cipher::keyHandle(copy, key.isNull() ? password_ : key);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, schema);
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy);
        if (backup) {
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finished;
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK && failure)
        *failure = copy ? QString::fromUtf8(sqlite3_errmsg(copy)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(copy);
    return rc;
}

void Database::copyTo(const QString& file) {
    copyTo(file, "main");
}

void Database::copyTo(const QString& file, const char* schema) {
    copyUnderKey(file, schema, QString());
}

void Database::copyUnderKey(const QString& file, const char* schema, const QString& passphrase) {
    handle();
    QFile::remove(file);
    QString failure;
    const int rc =
        copyOpenStoreTo(file, &failure, schema, passphrase.isNull() ? QByteArray() : passphrase.toUtf8());
    if (rc != SQLITE_OK) {
        QFile::remove(file); // never leave half a copy behind
        throw withFile(Error(kindOfFailure(rc), rc, QStringLiteral("%1: %2").arg(failure, file)), file);
    }
}

void Database::checkFileStillThere() {
    const bool mainGone = !sameFile(path_, fileDevice_, fileInode_);
    // The shared store (food additions, the client index) lives on the same handle while a
    // client is open, and would go with the process just the same if nobody put it back.
    const bool sharedGone = !sharedPath_.isEmpty() && !sameFile(sharedPath_, sharedDevice_, sharedInode_);
    if (!mainGone && !sharedGone)
        return;
    // Another file put in its place (a backup copied back by hand) is never overwritten:
    // work on that one from now on. Only a file that is not there is written back.
    const QString replaced = mainGone && QFileInfo::exists(path_)           ? path_
                             : sharedGone && QFileInfo::exists(sharedPath_) ? sharedPath_
                                                                            : QString();
    const QString written = writeBackMissingFiles();
    close();
    open();
    if (!written.isEmpty())
        throw withFile(Error(Error::Kind::Removed, SQLITE_OK,
                             QStringLiteral("the data store file was removed while in use and has been "
                                            "written back: %1")
                                 .arg(written)),
                       written);
    throw withFile(Error(Error::Kind::Replaced, SQLITE_OK,
                         QStringLiteral("the data store file was replaced while in use: %1").arg(replaced)),
                   replaced);
}

QString Database::writeBackMissingFiles() {
    // Each file is written before the handle is closed: the handle holds what is not on the
    // disk any more, the other file's removal included.
    QString written;
    const QString shared = sharedPath_;
    for (const auto& [file, schema] : {std::pair{path_, "main"}, std::pair{shared, kSharedSchema}}) {
        if (file.isEmpty() || QFileInfo::exists(file))
            continue;
        QString failure;
        const int rc = copyOpenStoreTo(file, &failure, schema);
        if (rc != SQLITE_OK) {
            QFile::remove(file); // no half-written copy; the open handle keeps the data
            throw withFile(Error(Error::Kind::Removed, rc,
                                 QStringLiteral("the data store file was removed while in use and could not "
                                                "be written back (%1): %2")
                                     .arg(failure, file)),
                           file);
        }
        // Her data, like every file of the program: readable by her alone.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (written.isEmpty())
            written = file;
    }
    return written;
}

bool Database::writeBackIfRemoved() {
    if (!db_ || transactionDepth_ > 0)
        return false;
    if (writeBackMissingFiles().isEmpty())
        return false;
    // From now on work on the files that are back in their places.
    close();
    open();
    return true;
}

void Database::exec(const QString& sql) {
    execAs(sql, Error::Act::Unknown);
}

void Database::execAs(const QString& sql, Error::Act act) {
    char* errorText = nullptr;
    const int rc = sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &errorText);
    if (rc != SQLITE_OK) {
        const QString message =
            errorText ? QString::fromUtf8(errorText) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(errorText);
        const Error::Kind kind = kindOfFailure(rc);
        throw withFile(Error(kind, rc, message, act), failedFile(kind));
    }
}

// The outermost level takes the write lock at once (IMMEDIATE), so two programs
// writing the same store wait for each other instead of failing halfway; inner levels
// are savepoints.
void Database::begin() {
    if (transactionDepth_ == 0)
        lastWriteAct_ = Error::Act::Unknown;
    execAs(transactionDepth_ == 0 ? QStringLiteral("BEGIN IMMEDIATE;")
                                  : QStringLiteral("SAVEPOINT level%1;").arg(transactionDepth_),
           lastWriteAct_);
    ++transactionDepth_;
}

void Database::commit() {
    if (transactionDepth_ == 0)
        throw withFile(
            Error(Error::Kind::Usage, SQLITE_MISUSE, QStringLiteral("commit without a transaction")), path_);
    --transactionDepth_;
    try {
        // A failed commit is the failure of the writes it holds.
        execAs(transactionDepth_ == 0 ? QStringLiteral("COMMIT;")
                                      : QStringLiteral("RELEASE level%1;").arg(transactionDepth_),
               lastWriteAct_);
    } catch (const Error&) {
        // A commit that fails (the lock was not had in time) must not leave the
        // transaction open behind the caller's back: undo it and report.
        ++transactionDepth_;
        rollback();
        throw;
    }
}

void Database::rollback() {
    if (transactionDepth_ == 0 || !db_)
        return;
    --transactionDepth_;
    if (transactionDepth_ == 0)
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(db_,
                     QStringLiteral("ROLLBACK TO level%1; RELEASE level%1;")
                         .arg(transactionDepth_)
                         .toUtf8()
                         .constData(),
                     nullptr, nullptr, nullptr);
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.begin();
}

Transaction::~Transaction() {
    if (!done_)
        db_.rollback();
}

void Transaction::commit() {
    done_ = true;
    db_.commit();
}

} // namespace store
