#pragma once

#include "store/error.h"

#include <QString>

struct sqlite3;

namespace store {

// The one connection to the encrypted data store. It is set up with the file and the
// password but opens only when the first statement needs it, so a missing or damaged
// file is reported by the first window that reads data, not at start-up. It never
// creates a file: the store is delivered filled.
class Database {
public:
    // How long a writer waits for another program's lock before it gives up.
    static constexpr int kBusyTimeoutMs = 5000;

    enum class Mode { OpenExisting, CreateIfMissing, ReadOnly };

    // CreateIfMissing is for the build tool that makes the store; the application
    // only ever opens an existing one. ReadOnly is for looking at a store without working
    // in it (listing clients, checking a file before import): the file is opened read-only,
    // never upgraded and never backed up, so looking leaves its bytes as they were.
    Database(const QString& path, const QString& password, Mode mode = Mode::OpenExisting);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }

    // A second store opened beside the main one under the name "shared": an unqualified
    // table name is looked up in the main store first and then there. Empty when the
    // connection has only its main store.
    static constexpr const char* kSharedSchema = "shared";
    const QString& sharedPath() const { return sharedPath_; }

    // Moves the connection to another main store (and shared store, or none). The new
    // pair is opened first: when that fails the connection stays on the old one and the
    // failure is thrown. Not inside a transaction.
    void switchTo(const QString& mainPath, const QString& sharedPath);
    // The same before the first statement: the pair opens when first needed.
    void setPaths(const QString& mainPath, const QString& sharedPath);

    // Opens the connection if it is not open yet; throws store::Error.
    void open();
    void close();

    // The open handle, opening it first if needed.
    sqlite3* handle();

    // Runs a script of constant statements (no parameters).
    void exec(const QString& sql);

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return transactionDepth_ > 0; }

    // Throws the store's error for a failed call on this connection. A write that failed
    // because the file or its folder cannot be written is reported as ReadOnly, whatever
    // code the disk gave. `act` is what the failing statement did; a failed commit is
    // told as the act of the transaction's last write.
    [[noreturn]] void raise(int code, Error::Act act = Error::Act::Unknown) const;

    // A write statement ran inside the open transaction; a failing commit is told as it.
    void noteWrite(Error::Act act) { lastWriteAct_ = act; }

    // For the moments when no statement will come to notice it (the program closing, its
    // main window hidden): a store file removed while open (the main store, or the shared
    // one attached beside it) is written back to its place from the open handle. Returns
    // whether it had to be; throws Error (Removed) when it could not be. A file put in its
    // place by someone else is left alone.
    bool writeBackIfRemoved();

    // Writes a consistent copy of the whole store to `file` with SQLite's online backup,
    // encrypted with the same key; an existing file is replaced. Throws store::Error.
    void copyTo(const QString& file);
    // The same for one schema of the connection ("main" or kSharedSchema).
    void copyTo(const QString& file, const char* schema);

    // The same under another passphrase (a file handed to someone else); a null one is
    // the connection's own.
    void copyUnderKey(const QString& file, const char* schema, const QString& passphrase);

    // The passphrase the connection opens its stores with from now on (after their key was
    // changed); the open handle is closed.
    void setPassword(const QString& password);

    // How long a writer waits for another program's lock (tests shorten it).
    void setBusyTimeout(int ms);

private:
    // The file can vanish under a running program (deleted, moved away). The open handle
    // still holds everything, so it is written back to its place before anything else
    // is done, and the caller is told.
    // The main store and, while a client is open, the shared one are watched alike.
    void checkFileStillThere();
    // Writes every store of the handle whose file is not there back to its place, the
    // handle left open; the first file written, or empty. Throws Error (Removed) naming the
    // file that could not be written.
    QString writeBackMissingFiles();
    // A connection that opened read-only (the file was write-protected then) is opened
    // anew once the file and its folder can be written, so a user who lifts the
    // protection need not restart.
    void reopenIfNowWritable();
    Error::Kind kindOfFailure(int code) const;
    // The file of the connection that SQLite's quick check finds damaged, or empty.
    QString damagedFile() const;
    // The file a failure of that kind is about.
    QString failedFile(Error::Kind kind) const;
    void execAs(const QString& sql, Error::Act act);
    // copyTo without the checks of handle(); an SQLite result code.
    int copyOpenStoreTo(const QString& file, QString* failure, const char* schema = "main",
                        const QByteArray& key = {});
    // Opens the shared store beside the main one on a fresh handle; an SQLite code.
    int attachShared(sqlite3* db, QString* failure) const;

    QString path_;
    QString sharedPath_;
    QByteArray password_;
    Mode mode_;
    sqlite3* db_ = nullptr;
    int transactionDepth_ = 0;
    Error::Act lastWriteAct_ = Error::Act::Unknown;
    int busyTimeoutMs_ = kBusyTimeoutMs;
    // Which file the handle was opened on, to notice it being removed or replaced.
    unsigned long long fileDevice_ = 0;
    unsigned long long fileInode_ = 0;
    unsigned long long sharedDevice_ = 0;
    unsigned long long sharedInode_ = 0;
};

// Runs several writes as one: commits in commit(), rolls back when it goes out of scope
// uncommitted, so a failure leaves nothing half-written.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool done_ = false;
};

} // namespace store
