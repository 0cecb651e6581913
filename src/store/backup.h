#pragma once

#include "store/error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace store {

class Database;

// The automatic copies made at start: backup/<store>-<yyyyMMdd-HHmmss>.dbz in the data folder
// (yfdb for the shared store, a client's id for hers, and for a store file elsewhere its
// name with a mark of its folder: see backupPrefix),
// each a whole, consistent copy written with SQLite's online backup and encrypted with
// the store's own key, so a copy opens exactly as the store does.
struct BackupOutcome {
    enum class Kind { Made, Unchanged };
    Kind kind;
    QString file; // the copy made, or the newest copy when nothing changed
};

inline constexpr int kBackupsKept = 10;

// Copies the store into `folder` (made if missing) unless its file holds the same bytes
// as when the newest copy was made; then keeps only the newest `keep` copies. Throws
// store::Error when the store cannot be read or the copy cannot be written; the store
// itself is never changed.
//
// A copy is written under a temporary name and takes its own name only when complete,
// so a crash in the middle leaves no copy that looks whole; such leftovers (and any copy
// an older version left with its journal beside it) are removed here first.
// The connection's main store only.
BackupOutcome backupStore(Database& db, const QString& folder, const QDateTime& now, int keep = kBackupsKept);
// Every store of the connection that changed since its last copy: the main one and, while
// a client is open, the shared one; `keep` copies of each.
QList<BackupOutcome> backupStores(Database& db, const QString& folder, const QDateTime& now,
                                  int keep = kBackupsKept);

// The complete copies in `folder`, oldest first: what is kept and counted, and what a
// user may restore from. `store` is the name the copies carry (backupPrefix).
QStringList keptBackups(const QString& folder, const QString& store = QStringLiteral("yfdb"));

// The name a store's copies carry in the backup folder `folder` (the data folder's
// backup/): the file's base name for the data folder's own stores (yfdb, a client's id),
// and for any other file its base name followed by "_" and a mark of its full path, so
// that two stores of the same name never share, push out or restore each other's copies.
QString backupPrefix(const QString& storeFile, const QString& folder);

// The tables a whole copy of this store holds: every table for a shared store (yfdb.dbz),
// the personal ones for a client's.
QStringList requiredTables(const QString& storeFile);

// Whether the file is damaged, by SQLite's quick check on a read-only look. A file that
// cannot be looked at for another reason (missing, locked, wrong key) is not said to be.
bool isDamaged(const QString& file, const QString& password);
// The same for one schema of an open connection ("main" or Database::kSharedSchema).
bool isDamaged(Database& db, const char* schema);
// A store error for a damaged file (Kind::Corrupt), naming it.
Error damagedError(const QString& file, const QString& detail);

// One copy a store can be restored from.
struct BackupCopy {
    QString file;
    QDateTime made; // from its name
    qint64 size = 0;
    // It opens with the store's password, passes the quick check and holds every table
    // the store needs.
    bool whole = false;
};
// The copies of `storeFile` in `folder`, newest first, each looked at read-only.
QList<BackupCopy> backupsOf(const QString& storeFile, const QString& folder, const QString& password);
bool isWholeCopy(const QString& copy, const QString& password, const QStringList& tables);

// Puts the copy in the store's place. The copy is checked first (a copy that is not whole
// is refused with Kind::Corrupt and nothing changes), then written beside the store under
// a temporary name and renamed over it, so that a crash at any moment leaves the old store
// or the restored one, whole. The store as it was (and its journal, if one was left) is
// kept in `folder` as <prefix>-before-restore-<yyyyMMdd-HHmmss>.dbz, whose path is returned.
// No connection may have the store open meanwhile.
QString restoreBackup(const QString& copy, const QString& storeFile, const QString& folder,
                      const QString& password, const QDateTime& now);

} // namespace store
