#pragma once

#include <QDateTime>
#include <QString>

namespace store {

class Database;

// The automatic copies made at start: backup/yfdb-<yyyyMMdd-HHmmss>.dbz beside the store,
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
BackupOutcome backupStore(Database& db, const QString& folder, const QDateTime& now, int keep = kBackupsKept);

// The complete copies in `folder`, oldest first: what is kept and counted, and what a
// user may restore from.
QStringList keptBackups(const QString& folder);

} // namespace store
