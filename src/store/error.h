#pragma once

#include <QString>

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

    Error(Kind kind, int sqliteCode, const QString& message);

    Kind kind() const { return kind_; }
    int sqliteCode() const { return sqliteCode_; }
    // The store's message, e.g. "file is not a database".
    QString message() const { return message_; }

    // Maps an SQLite result code (and the file's state) to a kind.
    static Kind kindOf(int sqliteCode);

private:
    Kind kind_;
    int sqliteCode_;
    QString message_;
};

} // namespace store
