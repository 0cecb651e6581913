#pragma once

#include "store/error.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace store {

class Database;

// One woman the dietitian follows, as the client list shows her.
struct ClientEntry {
    QString id;            // the store's file name without ".dbz"; never shown
    QString name;          // personinf.name
    QString stage;         // personinf.csjd as stored ("育龄", "孕妇", "乳母")
    int pregnancyWeek = 0; // personinf.yq_week (pregnant)
    QString dueDate;       // personinf.ycq, yyyy-MM-dd; a mother's: her visits' delivery date when given
    QDate lastChanged;     // the day her record was last written; null while she has none
    bool readable = true;  // false for a store that did not open (another password, damaged)
};

// Sizes a real record never reaches. A name, a file or a cell over them is refused before
// anything is written: a name of millions of characters would stall every later listing.
inline constexpr int kClientNameMaxLength = 50;     // characters
inline constexpr int kTextCellMaxLength = 2000;     // characters of one text value in an import
inline constexpr qint64 kClientFileMaxBytes = 64LL * 1024 * 1024; // a file to import

// What an import did not carry over: it takes the rows of the known columns of the known
// tables and nothing of the file's own making.
struct LeftOut {
    enum class Kind { Table, View, Trigger, Index, Column };
    Kind kind;
    QString name; // a column as "table.column"
};

// A store put aside by 删除, which the list can bring back.
struct DeletedClient {
    QString key; // names it to restore(); never shown
    QString name;
    QDate deletedOn;
};

// What a client operation refused: its kind, the act it refused and the facts the words
// need. The windows word it (gui::describeClientError).
class ClientError : public std::runtime_error {
public:
    enum class Kind {
        EmptyName,  // no name given
        NameTaken,  // another client has this name; facts: the name
        NotAClient, // the file is no client store of this program (wrong key, other tables);
                    // facts: the file's name
        Unknown,    // no such client (removed meanwhile)
        Busy,       // the client is the one open, and the act needs her closed
        Files,      // a file could not be written, moved or read; see FileStep
        NameHasControl, // invisible control or direction-changing characters in a name
        NameTooLong,    // facts: the longest name allowed, in characters
        FileTooLarge,   // facts: the file's name, its size and the limit, in MB
        TextTooLarge,   // facts: the file's name, the longest text allowed
        MissingTables,  // her store lacks personal tables; facts: their names, joined
        // The file does not open with the transfer password given (or is no store of this
        // program at all: the two cannot be told apart); facts: the file's name.
        WrongPassword,
        // An export onto one of the program's own files (the shared store, a client's store,
        // a backup copy): it would replace a store in use. facts: the file's name.
        OwnFile,
    };
    // The operation that was refused.
    enum class Act { Other, Create, Rename, Open, Export, Import, Delete, Restore };
    // For Kind::Files, the step that failed.
    enum class FileStep {
        None,
        ReadBuiltIn, // facts: the name of the program's own resource
        MakeFolder,  // facts: the folder
        PlaceStore,  // the finished store could not take its name; facts: the file
        MoveStore,   // facts: the file, and where it was to go
    };

    ClientError(Kind kind, Act act, const QStringList& facts = {});
    ClientError(FileStep step, Act act, const QStringList& facts); // Kind::Files

    Kind kind() const { return kind_; }
    Act act() const { return act_; }
    FileStep step() const { return step_; }
    const QStringList& facts() const { return facts_; }

private:
    Kind kind_;
    Act act_;
    FileStep step_ = FileStep::None;
    QStringList facts_;
};

// The file name 导出 suggests for her: her name with whatever a file name cannot hold, or
// would turn into a path (separators, control characters, leading dots), taken out.
QString exportFileName(const QString& clientName);

// The clients of one data folder: clients/<id>.dbz beside the shared store, each holding
// only the personal tables, encrypted with the same password. The shared store (the food
// table, its kinds, the appraisal texts) is also the record of the default client, worked
// on when no client is open.
//
// While a client is open, the connection's main store is hers and the shared store is
// attached, so every statement of the windows finds her personal tables and the shared
// food table by their plain names.
//
// The list is read from a small index kept in the shared store (one row per client with
// her file's size and time), so that listing does not open and decrypt every store; a
// row whose file changed, or a file the index lacks, is read from the store itself and
// the index corrected.
class ClientStores {
public:
    // `db` is the connection of every window, set up on `sharedPath`; the client files
    // live in `dataDir`/clients.
    ClientStores(Database& db, const QString& dataDir, const QString& sharedPath, const QString& password);

    // The personal tables: what a client store holds and what the shared store keeps for
    // the default client. Any other table of the schema is shared.
    static QStringList sharedTables();

    QString clientsFolder() const;
    bool hasClients() const; // any client store in the folder, without opening one

    // The clients, by name.
    QList<ClientEntry> list();

    // A new client with a fresh record (the fixed rows, her name). `keepCurrentRecord`
    // moves the record on screen (the connection's main store) to her instead: it is
    // copied column by column and leaves that store in the same transaction, which starts
    // afresh with the fixed rows, so one woman's record is never in two places.
    ClientEntry create(const QString& name, bool keepCurrentRecord = false);

    // Makes her store the connection's; the empty id goes back to the shared store alone.
    void open(const QString& id);
    // Read from the connection, so that a store opened some other way (nurelle --store)
    // counts as well.
    QString currentId() const;
    QString currentName(); // empty for the default client

    void rename(const QString& id, const QString& name);

    // One file to hand over: a copy of her store, encrypted with the transfer password
    // (the stores' own when none is given), so that the file opens for no one else.
    void exportTo(const QString& id, const QString& file, const QString& transferPassword = {});
    // Takes such a file in as a new client: a fresh store from this program's own tables,
    // under the stores' own key, into which the rows of the known columns of the known
    // tables are copied as values. Nothing of the file's own SQL (views, triggers, indexes)
    // is carried or run; what was left out is put in `leftOut`. The name is the one in the
    // file unless given; a name already in use is refused (NameTaken) so that the caller
    // asks for another. A wrong transfer password is WrongPassword. The file is only read,
    // never changed.
    ClientEntry importFrom(const QString& file, const QString& name = {}, const QString& transferPassword = {},
                           QList<LeftOut>* leftOut = nullptr);
    // The name the file's record carries; throws NotAClient or WrongPassword. Only reads
    // the file.
    QString nameInFile(const QString& file, const QString& transferPassword = {});

    // The name rules of create, rename and import: trimmed, not empty, at most
    // kClientNameMaxLength characters, no control or direction-changing characters.
    // Returns the trimmed name; throws EmptyName, NameHasControl or NameTooLong.
    static QString checkedName(const QString& name, ClientError::Act act = ClientError::Act::Other);

    // Moves her store to clients/deleted/ with the day; the open client cannot be deleted.
    void remove(const QString& id);
    QList<DeletedClient> deleted() const;
    ClientEntry restore(const QString& key);

    // The passphrase of the stores after it was changed.
    void setPassword(const QString& password) { password_ = password; }

    // The stores a backup must cover: the shared one and the open client's.
    Database& connection() { return db_; }

private:
    QString fileOf(const QString& id) const;
    QString newId() const;
    // Makes a client store from the schema in `file` (not yet existing).
    void buildStore(const QString& file, const QString& name);
    // Moves the connection's main store's personal tables to her store, in one transaction.
    void takeCurrentRecord(const QString& id, const QString& name);
    struct FileContents;
    // Moves a finished store from its temporary name to the client's file and lists it.
    ClientEntry adoptFinished(const QString& part, const QString& id, ClientError::Act act);
    // Reads (never writes) a file offered for import, opened with `key`; refuses one that
    // is not a client store.
    FileContents inspect(const QString& file, const QString& key) const;
    ClientEntry readEntry(const QString& id);
    void ensureIndex();
    void writeIndex(const ClientEntry& entry, qint64 size, qint64 modified);
    void dropFromIndex(const QString& id);
    QString indexTable() const;
    void requireFreeName(const QString& name, ClientError::Act act, const QString& except = {});

    Database& db_;
    QString dataDir_;
    QString sharedPath_;
    QString password_;
};

} // namespace store
