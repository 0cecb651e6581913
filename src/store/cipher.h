#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace store::cipher {

// The encryption every store of the program is written with, stated on every connection
// rather than left to the library's defaults: a later SQLCipher major version changes its
// defaults (page size, key-derivation iterations, the HMAC and KDF algorithms), and a store
// written today must still open there. These are the settings the stores have always had.
inline constexpr int kPageSize = 1024;
inline constexpr int kKdfIterations = 64000;
inline constexpr const char* kHmacAlgorithm = "HMAC_SHA1";
inline constexpr const char* kKdfAlgorithm = "PBKDF2_HMAC_SHA1";

// Keys a fresh handle with the passphrase (SQLCipher derives the key from it) and states
// the settings above for its main store, and as the defaults for any store later attached
// to a handle of this process (an attached store is read as it is attached, so only the
// defaults reach it). Before the handle reads its first page. An SQLite code.
// The defaults are the process's own: `stateDefaults` false leaves them to a handle made
// before, for work on several threads at once that attaches nothing.
int keyHandle(sqlite3* db, const QByteArray& passphrase, bool stateDefaults = true);

// States the settings as the library's defaults, for handles keyed with stateDefaults false.
void stateLibraryDefaults();

// The library's version, as PRAGMA cipher_version tells it.
QString libraryVersion();

} // namespace store::cipher
