#pragma once

#include "store/error.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace store::keychange {

// Changing the key of every store of a data folder (the shared store, the clients, the
// deleted ones, every backup) so that a kill at any moment leaves each file openable with
// the old key or the new one, and the settings file saying which:
//
//  1. stage: each file is copied beside itself under the new passphrase ("<file>.newkey");
//     the originals are untouched, so until step 2 the old key is the key of everything.
//  2. the caller writes the settings file (one rename) with the new key, or with no key when
//     it is asked at start, and PasswordChange=renaming: from here on the new key is the key.
//  3. finish: each staged copy is renamed over its original (one rename each), then the
//     caller drops PasswordChange. A start that finds PasswordChange=renaming finishes the
//     renames before it opens anything; one that does not, discards staged copies.
//
// The passphrase goes to SQLCipher, which derives each file's key from it with its salt.

inline constexpr const char* kStagedSuffix = ".newkey";

// The store files of the data folder that carry the stores' key.
QStringList storeFiles(const QString& dataDir);

// Done and total, called on the calling thread while the work goes on.
using Progress = std::function<void(int done, int total)>;

struct Staged {
    int files = 0;       // written under the new key
    QStringList skipped; // files that did not open with the old key: left as they are
};

// Step 1, on up to `threads` threads. A failure (disk full) removes what was staged and
// throws store::Error naming the file.
Staged stage(const QString& dataDir, const QString& oldKey, const QString& newKey, const Progress& progress,
             int threads = 2);
// Step 3; no key needed. Returns the number of files renamed.
int finish(const QString& dataDir);
// Removes staged copies of a change that did not reach step 2.
int discard(const QString& dataDir);

// Whether the file opens with the passphrase (a read-only look).
bool opensWith(const QString& file, const QString& passphrase);

// The whole change for a data folder and its settings file. `askAtStart` keeps the key
// out of the settings file. Throws store::Error; on a throw the old key stays the key.
Staged changeKey(const QString& dataDir, const QString& settingsFile, const QString& oldKey,
                 const QString& newKey, bool askAtStart, const Progress& progress);

// At start, before any store is opened: completes or drops a change cut short. Returns
// whether one was completed.
bool settleInterruptedChange(const QString& dataDir, const QString& settingsFile);

// The first start of an installed copy: a data folder whose stores still have the
// delivered passphrase goes under a random key of its own, kept in the settings file, so
// that no two installations share a key. Returns the new key, or an empty one when the
// shared store does not open with the delivered passphrase (nothing is changed then).
// Throws store::Error as changeKey.
QString giveOwnKey(const QString& dataDir, const QString& settingsFile, const QString& deliveredKey);

// A fresh passphrase of 256 random bits (64 hexadecimal digits).
QString randomKey();

} // namespace store::keychange
