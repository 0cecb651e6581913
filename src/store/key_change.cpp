/*
 * Moves the stores of a data folder to a new passphrase in two phases. stage() writes a
 * re-encrypted copy beside each store that the old key opens, and finish() renames the copies over
 * the originals. Between the two, changeKey() writes the new settings together with a "renaming"
 * mark, and that write is the turning point: a change interrupted before it is thrown away, one
 * interrupted after it is completed. settleInterruptedChange() makes this choice from the mark, so
 * it belongs before the stores are opened.
 */
#include "store/key_change.h"

#include "common/config.h"
#include "common/private_files.h"
#include "store/cipher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace store::keychange {

namespace {

// Hidden files are listed too, and a folder that does not exist gives an empty list.
QStringList filesIn(const QString& folder, const QString& pattern) {
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QStringList stagedFiles(const QString& dataDir) {
    QStringList staged;
    for (const QString& folder :
         {dataDir, dataDir + QStringLiteral("/clients"), dataDir + QStringLiteral("/clients/deleted"),
          dataDir + QStringLiteral("/backup")})
        staged << filesIn(folder, QStringLiteral("*.dbz") + QLatin1String(kStagedSuffix));
    return staged;
}

// Closes the connection on every way out. A failed open can still leave a handle to close, and
// closing a null one does nothing.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close(db); }
};

bool syncFile(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new or renamed directory entry is sure to survive a power loss only once its folder is synced
// as well.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// WrongKey leaves one file out and lets the run go on; Failed ends the whole run.
enum class Copy { Done, WrongKey, Failed };

// The file's pages under the new passphrase in `target`, with SQLite's backup (header,
// user_version and all). The message of a failure goes to `failure`.
Copy copyUnderNewKey(const QString& file, const QByteArray& oldKey, const QString& target,
                     const QByteArray& newKey, QString* failure) {
    Handle source;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &source.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = cipher::keyHandle(source.db, oldKey, false);
    // Neither opening nor keying proves the key; reading the schema is the first step that has to
    // decrypt a page.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(source.db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return Copy::WrongKey;
    if (!common::createPrivateFile(target)) {
        *failure = QStringLiteral("cannot create %1").arg(target);
        return Copy::Failed;
    }
    Handle copy;
    rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = cipher::keyHandle(copy.db, newKey, false);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", source.db, "main");
        // -1 copies all pages in one step, which reports success as SQLITE_DONE. When the backup
        // cannot start, the error is kept on the destination handle.
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(copy.db);
        if (backup) {
            const int finished = sqlite3_backup_finish(backup);
            // A failed step keeps its own code instead of the one from finishing.
            if (rc == SQLITE_DONE)
                rc = finished;
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        *failure =
            copy.db ? QString::fromUtf8(sqlite3_errmsg(copy.db)) : QString::fromUtf8(sqlite3_errstr(rc));
        return Copy::Failed;
    }
    // Closed by hand so that SQLite is done with the file before it is synced; the null keeps the
    // destructor from closing it again.
    sqlite3_close(copy.db);
    copy.db = nullptr;
    if (!syncFile(target)) {
        *failure = QStringLiteral("cannot write %1 to the disk").arg(target);
        return Copy::Failed;
    }
    return Copy::Done;
}

} // namespace

// In the data folder itself only yfdb.dbz counts; the other folders give every *.dbz they hold.
QStringList storeFiles(const QString& dataDir) {
    QStringList files;
    const QString shared = QDir(dataDir).filePath(QString::fromLatin1("yfdb.dbz"));
    if (QFileInfo(shared).isFile())
        files << shared;
    files << filesIn(dataDir + QStringLiteral("/clients"), QStringLiteral("*.dbz"))
          << filesIn(dataDir + QStringLiteral("/clients/deleted"), QStringLiteral("*.dbz"))
          << filesIn(dataDir + QStringLiteral("/backup"), QStringLiteral("*.dbz"));
    return files;
}

// False covers a missing or unreadable file as well as a wrong passphrase.
bool opensWith(const QString& file, const QString& passphrase) {
    if (!QFileInfo(file).isFile())
        return false;
    Handle look;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &look.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = cipher::keyHandle(look.db, passphrase.toUtf8());
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(look.db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

Staged stage(const QString& dataDir, const QString& oldKey, const QString& newKey, const Progress& progress,
             int threads) {
    // Copies left by an earlier run may be under another key, and finish() would rename them along
    // with the new ones.
    discard(dataDir);
    // The library's defaults stated once, here, before the threads key their handles.
    cipher::stateLibraryDefaults();
    const QStringList files = storeFiles(dataDir);
    const QByteArray oldPass = oldKey.toUtf8();
    const QByteArray newPass = newKey.toUtf8();
    const int total = int(files.size());

    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::condition_variable moved;
    QStringList skipped;
    QString failure;
    QString failedFile;

    auto work = [&] {
        // Each index goes to one worker. With 3 files and 2 workers, they take 0 and 1, the first
        // one free takes 2, and then 3 and 4 end both loops. After a failure no new file is begun,
        // but a copy under way runs to its end.
        for (int i = next++; i < total && !failed; i = next++) {
            QString why;
            const Copy result =
                copyUnderNewKey(files[i], oldPass, files[i] + QLatin1String(kStagedSuffix), newPass, &why);
            {
                std::lock_guard<std::mutex> guard(lock);
                if (result == Copy::WrongKey)
                    skipped << files[i];
                // Only the first failure is kept, so the message and the file name belong
                // together.
                if (result == Copy::Failed && !failed) {
                    failed = true;
                    failure = why;
                    failedFile = files[i];
                }
                ++done;
            }
            moved.notify_one();
        }
    };
    std::vector<std::thread> workers;
    // Never more workers than files and never fewer than one: 8 threads for 3 files start 3, and
    // an empty folder starts one that ends at once.
    for (int t = 0; t < std::max(1, std::min(threads, total)); ++t)
        workers.emplace_back(work);
    {
        std::unique_lock<std::mutex> guard(lock);
        int told = -1;
        while (done < total && !failed) {
            // The wait can also end by timeout, so progress is told only when the count has
            // changed.
            moved.wait_for(guard, std::chrono::milliseconds(50));
            if (progress && done != told) {
                told = done;
                // Progress runs on the calling thread without the lock, so a slow callback does
                // not hold up the workers.
                guard.unlock();
                progress(told, total);
                guard.lock();
            }
        }
    }
    // Joined before anything is discarded, as a worker may still be writing its copy.
    for (std::thread& w : workers)
        w.join();
    if (failed) {
        discard(dataDir);
        Error error(Error::Kind::Io, SQLITE_IOERR, failure);
        error.setFile(failedFile);
        throw error;
    }
    // The loop can end before the last count was told.
    if (progress)
        progress(total, total);
    // The copies' names must be on the disk before the settings begin to rely on them.
    for (const QString& folder :
         {dataDir, dataDir + QStringLiteral("/clients"), dataDir + QStringLiteral("/clients/deleted"),
          dataDir + QStringLiteral("/backup")})
        syncFolder(folder);
    return {total - int(skipped.size()), skipped};
}

int finish(const QString& dataDir) {
    int renamed = 0;
    // The work is found by listing the folders, so a repeated call goes on with the copies not yet
    // renamed.
    for (const QString& staged : stagedFiles(dataDir)) {
        const QString original = staged.left(staged.size() - qstrlen(kStagedSuffix));
        // The original's journal belongs to the old pages; a rollback with it would mix keys.
        QFile::remove(original + QStringLiteral("-journal"));
        // The rename replaces the original in one step: the name stands for either the old store
        // or the whole new one.
        if (::rename(QFile::encodeName(staged).constData(), QFile::encodeName(original).constData()) == 0)
            ++renamed;
    }
    for (const QString& folder :
         {dataDir, dataDir + QStringLiteral("/clients"), dataDir + QStringLiteral("/clients/deleted"),
          dataDir + QStringLiteral("/backup")})
        syncFolder(folder);
    return renamed;
}

// The originals are not touched; the count leaves journals out.
int discard(const QString& dataDir) {
    int removed = 0;
    for (const QString& staged : stagedFiles(dataDir)) {
        QFile::remove(staged + QStringLiteral("-journal"));
        removed += QFile::remove(staged) ? 1 : 0;
    }
    return removed;
}

Staged changeKey(const QString& dataDir, const QString& settingsFile, const QString& oldKey,
                 const QString& newKey, bool askAtStart, const Progress& progress) {
    using Key = common::Config::Key;
    const Staged staged = stage(dataDir, oldKey, newKey, progress);
    // When the user is to be asked at start, the passphrase is stored empty. If this write fails,
    // the originals are still under the old key and only the copies have to go.
    if (!common::Config::write(settingsFile,
                               {{Key::StorePassword, askAtStart ? QString() : newKey},
                                {Key::AskPasswordAtStart, askAtStart ? QStringLiteral("1") : QString()},
                                {Key::PasswordChange, QStringLiteral("renaming")}})) {
        discard(dataDir);
        Error error(Error::Kind::ReadOnly, SQLITE_READONLY, QStringLiteral("cannot write the settings file"));
        error.setFile(settingsFile);
        throw error;
    }
    finish(dataDir);
    // Cleared last, so that an interruption during the renames still finds the mark.
    common::Config::write(settingsFile, {{Key::PasswordChange, QString()}});
    return staged;
}

bool settleInterruptedChange(const QString& dataDir, const QString& settingsFile) {
    const common::Config config(settingsFile);
    if (config.value(common::Config::Key::PasswordChange) == QLatin1String("renaming")) {
        finish(dataDir);
        common::Config::write(settingsFile, {{common::Config::Key::PasswordChange, QString()}});
        return true;
    }
    // Without the mark the originals were not yet replaced, so any copies are leftovers.
    discard(dataDir);
    return false;
}

QString giveOwnKey(const QString& dataDir, const QString& settingsFile, const QString& deliveredKey) {
    // Once the shared store has a key of its own, the delivered one no longer opens it, and a
    // further call changes nothing and returns an empty string.
    if (!opensWith(QDir(dataDir).filePath(QStringLiteral("yfdb.dbz")), deliveredKey))
        return {};
    const QString key = randomKey();
    changeKey(dataDir, settingsFile, deliveredKey, key, false, {});
    return key;
}

QString randomKey() {
    quint32 words[8];
    // Eight 32-bit words from the system's generator are 32 bytes, or 64 hex digits.
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

} // namespace store::keychange
