#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace store {

// Every failure of the data store surfaces as this exception, carrying the store's own
// message. Handlers do not catch it: the event guard of the windows shows it.
class Error : public std::runtime_error {
public:
    enum class Kind {
        Missing,      // the data store file is not there
        NotADatabase, // wrong password, or not a data store at all
        Corrupt,      // the file is damaged
        Busy,         // another program kept the store locked for too long
        Constraint,   // a row broke a rule of the schema
        Usage,        // the program asked for something the store cannot do (unknown field…)
        Gone,         // the row being changed or deleted is no longer in the store
        ReadOnly,     // the file (or its folder) cannot be written
        Full,         // the disk (or the store's size limit) is full
        Io,           // the disk failed to read or write
        Removed,      // the file was deleted or moved away while the program used it
        Replaced,     // another file was put in its place while the program used it
        Other,
    };

    // What the failed work was doing, so that the user is told what did not happen.
    // Derived from the failing statement (SELECT reads, DELETE deletes, other writes
    // save); a caller whose writes are one larger act (an import) names it with ActScope.
    enum class Act { Unknown, Read, Save, Delete, Import };

    // What the program itself found wrong, where there is no store message to pass on; the
    // windows word it from the facts, in the order given with each cause.
    enum class Cause {
        Store,           // the store's own message says it
        NewerSchema,     // facts: file name, the file's schema version, the newest this program reads
        UpgradeNoFolder, // facts: file name, the backup folder that could not be made
        UpgradeNoBackup, // facts: file name, the backup file that could not be written
        UpgradeFailed,   // facts: the version aimed at, the store's message
        NotANumber,      // facts: field, the refused value (at most 40 characters)
    };

    Error(Kind kind, int sqliteCode, const QString& message, Act act = Act::Unknown);
    // A failure of `cause`; message() is a short technical account built from the facts.
    Error(Kind kind, int sqliteCode, Cause cause, const QStringList& facts, Act act = Act::Unknown);

    Kind kind() const { return kind_; }
    Act act() const { return act_; }
    int sqliteCode() const { return sqliteCode_; }
    // The store's message, e.g. "file is not a database".
    QString message() const { return message_; }
    Cause cause() const { return cause_; }
    // The facts of a cause other than Store; empty for Store.
    const QStringList& facts() const { return facts_; }

    // The store file the failure is about, when one is known (a connection holds two
    // stores while a client is open, and the user must be told which one failed).
    QString file() const { return file_; }
    void setFile(const QString& file) { file_ = file; }

    // For Kind::Removed: the failed write met a file already gone, and the open store is
    // written back to its place by the next statement (or when the program closes). Without
    // it, a Removed failure with no SQLite code has been written back, one with a code
    // could not be.
    bool writeBackPending() const;

    // Maps an SQLite result code (and the file's state) to a kind.
    static Kind kindOf(int sqliteCode);

private:
    Kind kind_;
    Act act_;
    int sqliteCode_;
    QString message_;
    Cause cause_ = Cause::Store;
    QStringList facts_;
    QString file_;
};

// Names the act of every store failure raised on this thread while it lives, over what
// the statement itself would say: a recipe import's inserts fail as an import, not a save.
class ActScope {
public:
    explicit ActScope(Error::Act act);
    ~ActScope();
    ActScope(const ActScope&) = delete;
    ActScope& operator=(const ActScope&) = delete;

    // The innermost scope's act, or Unknown outside any.
    static Error::Act current();

private:
    Error::Act previous_;
};

} // namespace store
