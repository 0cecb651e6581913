#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace store {

class Database;

// The automatic copies made at start: backup/<store>-<yyyyMMdd-HHmmss>.dbz beside the store
// (yfdb for the shared store, a client's id for hers),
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
// user may restore from.
QStringList keptBackups(const QString& folder, const QString& store = QStringLiteral("yfdb"));

} // namespace store
