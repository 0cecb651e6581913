#include "store/backup.h"

#include "common/paths.h"
#include "common/private_files.h"
#include "store/cipher.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/error.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace store {

namespace {

// Remembers a store's bytes at its newest copy: "<sha-256> <copy file name>". The shared
// store keeps the name it always had; a client's store has one of its own.
QString stateFile(const QString& prefix) {
    return prefix == QLatin1String("yfdb") ? QStringLiteral("last-backup.txt")
                                           : QStringLiteral("last-backup-%1.txt").arg(prefix);
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

Error backupError(const QString& message) {
    return Error(Error::Kind::Io, SQLITE_IOERR, message);
}

// The name of a whole copy: <prefix>-<stamp>[-n].dbz.
QRegularExpression copyName(const QString& prefix) {
    return QRegularExpression(
        QStringLiteral("^%1-(\\d{8}-\\d{6})(?:-(\\d+))?\\.dbz$").arg(QRegularExpression::escape(prefix)));
}

// Removes what a copy cut short left behind: temporary copies of processes that no longer
// run, with their journals, and a named copy with a journal beside it or with no bytes at
// all. Another program's copy in the making is its own.
void removeLeftovers(const QDir& dir, const QString& prefix) {
    const QRegularExpression name = copyName(prefix);
    for (const QString& file : dir.entryList({prefix + QStringLiteral("-*")}, QDir::Files)) {
        const int part = file.indexOf(QLatin1String(".dbz."));
        if (part > 0 && name.match(file.left(part + 4)).hasMatch() && common::isLeftoverPart(file))
            QFile::remove(dir.filePath(file));
    }
    for (const QString& file : dir.entryList({prefix + QStringLiteral("-*.dbz")}, QDir::Files)) {
        if (!name.match(file).hasMatch())
            continue;
        const QString journal = file + QStringLiteral("-journal");
        if (dir.exists(journal) || QFileInfo(dir.filePath(file)).size() == 0) {
            QFile::remove(dir.filePath(file));
            QFile::remove(dir.filePath(journal));
        }
    }
}

// Oldest first: by the time stamp in the name, then by the number a second copy within
// the same second gets ("yfdb-<stamp>-2.dbz").
QStringList copiesIn(const QDir& dir, const QString& prefix) {
    QStringList copies = dir.entryList({prefix + QStringLiteral("-*.dbz")}, QDir::Files);
    const QRegularExpression name = copyName(prefix);
    auto key = [&name](const QString& file) {
        const QRegularExpressionMatch m = name.match(file);
        return std::make_pair(m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    };
    copies.removeIf([&](const QString& file) {
        return !name.match(file).hasMatch() || dir.exists(file + QStringLiteral("-journal")) ||
               QFileInfo(dir.filePath(file)).size() == 0;
    });
    std::sort(copies.begin(), copies.end(),
              [&](const QString& a, const QString& b) { return key(a) < key(b); });
    return copies;
}

} // namespace

namespace {

// One store of the connection: "main" (its file db.path()) or the attached shared one.
BackupOutcome backupOne(Database& db, const char* schema, const QString& storeFile, const QString& folder,
                        const QDateTime& now, int keep) {
    const QString prefix = backupPrefix(storeFile, folder);
    QDir dir(folder);
    if (!dir.exists() && !common::makePrivateFolder(folder))
        throw backupError(QStringLiteral("cannot make the backup folder %1").arg(folder));
    removeLeftovers(dir, prefix);

    const QByteArray hash = fileHash(storeFile);
    if (hash.isEmpty())
        throw backupError(QStringLiteral("cannot read %1").arg(storeFile));
    QFile state(dir.filePath(stateFile(prefix)));
    if (state.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = state.readAll().trimmed().split(' ');
        state.close();
        if (parts.size() == 2 && parts[0] == hash && dir.exists(QString::fromUtf8(parts[1])))
            return {BackupOutcome::Kind::Unchanged, dir.filePath(QString::fromUtf8(parts[1]))};
    }

    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QStringLiteral("%1-%2.dbz").arg(prefix, stamp);
    for (int n = 2; dir.exists(name); ++n) // two starts within one second
        name = QStringLiteral("%1-%2-%3.dbz").arg(prefix, stamp).arg(n);
    const QString copy = dir.filePath(name);
    const QString part = common::partFileOf(copy);
    try {
        db.copyTo(part, schema);
    } catch (const Error& e) {
        // A copy that fails on a damaged page says so, not that the disk failed.
        if (e.kind() != Error::Kind::Corrupt && isDamaged(db, schema))
            throw damagedError(storeFile, e.message());
        throw;
    }
    // The copy is closed and synced to disk by the store; the rename makes it whole at once.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(copy).constData()) != 0) {
        QFile::remove(part);
        throw backupError(QStringLiteral("cannot rename %1 to %2").arg(part, name));
    }

    QSaveFile newState(dir.filePath(stateFile(prefix)));
    if (!newState.open(QIODevice::WriteOnly) || newState.write(hash + ' ' + name.toUtf8() + '\n') < 0 ||
        !newState.commit())
        throw backupError(QStringLiteral("cannot write %1").arg(newState.fileName()));
    common::makeFilePrivate(newState.fileName());

    // The oldest others go; the copy just made stays whatever its time. A clock set back
    // behind the older copies' times would otherwise sort it first and remove it at once,
    // at every start, leaving no copy of the store as it is.
    const QStringList copies = copiesIn(dir, prefix);
    qsizetype excess = copies.size() - keep;
    for (const QString& old : copies) {
        if (excess <= 0)
            break;
        if (old == name)
            continue;
        dir.remove(old);
        --excess;
    }
    return {BackupOutcome::Kind::Made, dir.filePath(name)};
}

} // namespace

BackupOutcome backupStore(Database& db, const QString& folder, const QDateTime& now, int keep) {
    db.handle(); // a store that cannot be opened is reported here, at start
    return backupOne(db, "main", db.path(), folder, now, keep);
}

QList<BackupOutcome> backupStores(Database& db, const QString& folder, const QDateTime& now, int keep) {
    QList<BackupOutcome> outcomes{backupStore(db, folder, now, keep)};
    if (!db.sharedPath().isEmpty())
        outcomes << backupOne(db, Database::kSharedSchema, db.sharedPath(), folder, now, keep);
    return outcomes;
}

QStringList keptBackups(const QString& folder, const QString& store) {
    const QDir dir(folder);
    QStringList files;
    for (const QString& file : copiesIn(dir, store))
        files << dir.filePath(file);
    return files;
}

QString backupPrefix(const QString& storeFile, const QString& folder) {
    const QFileInfo store(storeFile);
    const QString base = store.completeBaseName();
    const QString storeDir = QDir::cleanPath(store.absolutePath());
    const QString dataDir = QDir::cleanPath(QFileInfo(folder).absolutePath());
    if (storeDir == dataDir || storeDir == dataDir + QStringLiteral("/clients"))
        return base;
    const QString path = store.canonicalFilePath().isEmpty() ? QDir::cleanPath(store.absoluteFilePath())
                                                             : store.canonicalFilePath();
    const QByteArray mark =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    return base + QLatin1Char('_') + QString::fromLatin1(mark);
}

QStringList requiredTables(const QString& storeFile) {
    if (QFileInfo(storeFile).fileName() == QLatin1String(common::kStoreFileName)) {
        QStringList all;
        for (const char* table : schema::kAllTables)
            all << QString::fromLatin1(table);
        return all;
    }
    QStringList personal;
    for (const char* table : schema::kAllTables)
        if (!ClientStores::sharedTables().contains(QString::fromLatin1(table), Qt::CaseInsensitive))
            personal << QString::fromLatin1(table);
    return personal;
}

namespace {

// A read-only look at a file with the store's key; never writes, never upgrades.
class Look {
public:
    Look(const QString& file, const QString& password) {
        const QFileInfo info(file);
        if (!info.isFile() || info.size() == 0) {
            rc_ = SQLITE_CANTOPEN;
            return;
        }
        rc_ = sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray key = password.toUtf8();
        if (rc_ == SQLITE_OK)
            rc_ = cipher::keyHandle(db_, key);
        if (rc_ == SQLITE_OK)
            rc_ = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    ~Look() { sqlite3_close(db_); }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    bool opened() const { return rc_ == SQLITE_OK; }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_OK;
};

// "ok" when SQLite's quick check finds nothing wrong; a code of its own when it fails.
bool quickCheckPasses(sqlite3* db, const char* schema, int* failure) {
    const QByteArray sql = QByteArray("PRAGMA \"") + schema + "\".quick_check(1);";
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        *failure = SQLITE_OK;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        return text && qstrcmp(text, "ok") == 0;
    }
    *failure = rc;
    return false;
}

bool damagedCode(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// The whole file onto the disk under `target`, private to the user.
bool copyBytes(const QString& source, const QString& target) {
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
    }
    return in.error() == QFileDevice::NoError && out.flush() && ::fsync(out.handle()) == 0;
}

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renamed(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

bool isDamaged(Database& db, const char* schema) {
    int failure = SQLITE_OK;
    if (quickCheckPasses(db.handle(), schema, &failure))
        return false;
    return failure == SQLITE_OK || damagedCode(failure);
}

bool isDamaged(const QString& file, const QString& password) {
    const Look look(file, password);
    if (!look.opened())
        return false;
    int failure = SQLITE_OK;
    if (quickCheckPasses(look.handle(), "main", &failure))
        return false;
    return failure == SQLITE_OK || damagedCode(failure);
}

Error damagedError(const QString& file, const QString& detail) {
    Error error(Error::Kind::Corrupt, SQLITE_CORRUPT,
                detail.isEmpty() ? QStringLiteral("database disk image is malformed")
                                 : QStringLiteral("database disk image is malformed (%1)").arg(detail));
    error.setFile(file);
    return error;
}

bool isWholeCopy(const QString& copy, const QString& password, const QStringList& tables) {
    const Look look(copy, password);
    if (!look.opened())
        return false;
    int failure = SQLITE_OK;
    if (!quickCheckPasses(look.handle(), "main", &failure))
        return false;
    for (const QString& table : tables) {
        sqlite3_stmt* raw = nullptr;
        const char* sql = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE;";
        if (sqlite3_prepare_v2(look.handle(), sql, -1, &raw, nullptr) != SQLITE_OK)
            return false;
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(raw, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(raw) != SQLITE_ROW)
            return false;
    }
    return true;
}

QList<BackupCopy> backupsOf(const QString& storeFile, const QString& folder, const QString& password) {
    const QString prefix = backupPrefix(storeFile, folder);
    const QRegularExpression name = copyName(prefix);
    const QStringList tables = requiredTables(storeFile);
    QList<BackupCopy> copies;
    for (const QString& file : keptBackups(folder, prefix)) {
        BackupCopy copy;
        copy.file = file;
        const QRegularExpressionMatch m = name.match(QFileInfo(file).fileName());
        copy.made = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        copy.size = QFileInfo(file).size();
        copy.whole = isWholeCopy(file, password, tables);
        copies.prepend(copy);
    }
    return copies;
}

QString restoreBackup(const QString& copy, const QString& storeFile, const QString& folder,
                      const QString& password, const QDateTime& now) {
    if (!isWholeCopy(copy, password, requiredTables(storeFile)))
        throw damagedError(copy, QStringLiteral("the copy to restore from is not whole"));
    QDir dir(folder);
    if (!dir.exists() && !common::makePrivateFolder(folder))
        throw backupError(QStringLiteral("cannot make the backup folder %1").arg(folder));

    const QFileInfo store(storeFile);
    const QDir storeDir = store.absoluteDir();
    // What an earlier restore cut short left beside the store.
    for (const QString& file :
         storeDir.entryList({store.fileName() + QStringLiteral(".*.part")}, QDir::Files))
        if (common::isLeftoverPart(file))
            QFile::remove(storeDir.filePath(file));

    const QString part = common::partFileOf(store.absoluteFilePath());
    if (!copyBytes(copy, part)) {
        QFile::remove(part);
        throw backupError(QStringLiteral("cannot write %1").arg(part));
    }

    // The store as it was stays with the backups. A second name for the same file is
    // enough (nothing writes to it now); where the disk has no such names, a copy.
    const QString prefix = backupPrefix(storeFile, folder);
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = dir.filePath(QStringLiteral("%1-before-restore-%2.dbz").arg(prefix, stamp));
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = dir.filePath(QStringLiteral("%1-before-restore-%2-%3.dbz").arg(prefix, stamp).arg(n));
    const bool hadStore = store.exists();
    if (hadStore) {
        const QByteArray from = QFile::encodeName(store.absoluteFilePath());
        if (::link(from.constData(), QFile::encodeName(aside).constData()) != 0 &&
            !copyBytes(store.absoluteFilePath(), aside)) {
            QFile::remove(aside);
            QFile::remove(part);
            throw backupError(QStringLiteral("cannot keep %1 as %2").arg(storeFile, aside));
        }
        // A journal left by a write cut short belongs to the old file: beside the restored
        // one it would be rolled back into it.
        const QString journal = store.absoluteFilePath() + QStringLiteral("-journal");
        if (QFileInfo::exists(journal) && !renamed(journal, aside + QStringLiteral("-journal"))) {
            QFile::remove(part);
            throw backupError(QStringLiteral("cannot move %1 aside").arg(journal));
        }
        syncFolder(folder);
    }
    if (!renamed(part, store.absoluteFilePath())) {
        QFile::remove(part);
        throw backupError(QStringLiteral("cannot rename %1 to %2").arg(part, storeFile));
    }
    syncFolder(storeDir.absolutePath());
    return hadStore ? aside : QString();
}

} // namespace store
