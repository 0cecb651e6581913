#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace store {

// One program per data folder. Two programs on the same files would edit and delete rows by
// numbers the other reuses, overwrite each other's profile and clean up each other's files
// in the making, so a start on a folder (or a store file) in use is refused. A lock left by
// a process that has ended is taken over.
class ProgramLock {
public:
    // The lock of a data folder: <folder>/nurelle.lock.
    static QString lockFileOfFolder(const QString& dataDir);
    // The lock that covers a store file: its data folder's when it lies in one (the folder
    // itself holds the shared store, or the file is a client's under clients/), else a
    // lock of its own beside it.
    static QString lockFileOfStore(const QString& storeFile);

    ProgramLock();
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    // Takes the lock for as long as this object lives. Held: a running program has it.
    // CannotWrite: the folder cannot be written (a write-protected folder), where no
    // program can change anything either; the caller goes on without it. Taking one
    // already held here is Taken.
    enum class Outcome { Taken, Held, CannotWrite };
    Outcome take(const QString& lockFile);
    bool holds() const;

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<ProgramLock> next_; // a second lock of the same start
};

} // namespace store
