#pragma once

// The version of a store's tables, kept in the file's header (PRAGMA user_version). A store
// made by an earlier build is brought up to this program's tables when it opens: a copy is
// written first, then every missing step runs in one transaction together with the new
// version number, so the file holds either the old tables or the new ones, never half.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace store {

class Database;

namespace schemaversion {

// The version this program makes and reads. 0 is a store from before versions were kept.
// 1: the weight log (tzjl). 2: the meal of each diet entry and recipe row (cc). 3: the shared
// recipe library (sps_shared, shared store only). 4: visits and their diet surveys (sfjl,
// sffm, sfts, sffoodcheck, sfyysfx, sfsdrn, sfceng).
inline constexpr int kCurrent = 4;

// The version stored in the header of an open handle's store, or of the store attached to
// it under `schema`.
int read(sqlite3* handle, const char* schema = "main");

// Marks a freshly made store (from data/schema.sql) as being at kCurrent.
void stamp(Database& db);

// Run where the store opens, on the just-opened handle. A store of a newer version than
// kCurrent is refused with a message that says so, and nothing is written to it. An older
// one is copied into backup/ beside it and then upgraded; a handle opened read-only is
// left at its version (it is upgraded when it next opens writable). Throws store::Error.
void bringUpToDate(Database& db, sqlite3* handle);

// The tables the upgrade steps after `version` create: a store of that version lacks them
// and is whole all the same.
QStringList tablesAddedAfter(int version);

// The copy written before an upgrade: backup/<name>-before-v<to>-<yyyyMMdd-HHmmss>.dbz.
QString upgradeBackupPrefix(const QString& storePath, int toVersion);

} // namespace schemaversion
} // namespace store
