/*
 * Works out which lock file covers a data folder or a store file and takes it with QLockFile
 * without waiting. Paths are brought to one form first, so that two spellings of the same folder
 * lead to the same lock. A ProgramLock holds one file; asked for a different one, it passes the
 * request down a chain of further ProgramLocks that live as long as it does.
 */
#include "store/program_lock.h"

#include "common/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace store {

namespace {

constexpr const char* kLockFileName = "nurelle.lock";

// canonicalFilePath() is empty for a path that does not exist, so a file still to be created gets
// its cleaned absolute path, with links left unresolved.
QString cleanAbsolute(const QString& path) {
    const QFileInfo info(path);
    return info.canonicalFilePath().isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                              : info.canonicalFilePath();
}

} // namespace

QString ProgramLock::lockFileOfFolder(const QString& dataDir) {
    return QDir(cleanAbsolute(dataDir)).filePath(QString::fromLatin1(kLockFileName));
}

QString ProgramLock::lockFileOfStore(const QString& storeFile) {
    const QFileInfo file(cleanAbsolute(storeFile));
    const QDir folder = file.absoluteDir();
    if (folder.exists(QString::fromLatin1(common::kStoreFileName)))
        return lockFileOfFolder(folder.absolutePath());
    // For <data>/clients/a the folder is "clients", and cdUp() moves parent to <data>, which
    // counts only if the shared store lies there.
    QDir parent = folder;
    if (folder.dirName() == QLatin1String("clients") && parent.cdUp() &&
        parent.exists(QString::fromLatin1(common::kStoreFileName)))
        return lockFileOfFolder(parent.absolutePath());
    return file.absoluteFilePath() + QStringLiteral(".lock");
}

ProgramLock::ProgramLock() = default;
ProgramLock::~ProgramLock() = default;

bool ProgramLock::holds() const {
    return lock_ != nullptr;
}

ProgramLock::Outcome ProgramLock::take(const QString& lockFile) {
    if (lock_) {
        if (cleanAbsolute(lock_->fileName()) == cleanAbsolute(lockFile))
            return Outcome::Taken;
        if (!next_)
            next_ = std::make_unique<ProgramLock>();
        return next_->take(lockFile);
    }
    auto lock = std::make_unique<QLockFile>(lockFile);
    // Never stale by age: a program may run for weeks. Qt still takes over the lock of a
    // process that no longer runs on this machine.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError ? Outcome::Held : Outcome::CannotWrite;
    QFile::setPermissions(lockFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Kept only once locked: after a failed take() holds() stays false and take() can be called
    // again.
    lock_ = std::move(lock);
    return Outcome::Taken;
}

} // namespace store
