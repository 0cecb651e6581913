#include "common/paths.h"

#include "common/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace common {

namespace {

QString& appDirOverride() {
    static QString dir;
    return dir;
}

// An XDG base folder: the variable when it holds an absolute path (the base-directory
// rules tell programs to ignore a relative one), else the default under the home folder.
QString xdgFolder(const char* variable, const char* homeDefault) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(homeDefault));
}

QString beside(const QString& dir, const char* fileName) {
    return QDir(dir).filePath(QString::fromLatin1(fileName));
}

Folders portableIn(const QString& dir) {
    return {Layout::Portable, dir, dir, dir};
}

} // namespace

Folders foldersFor(const QString& executableDir) {
    if (QFileInfo::exists(beside(executableDir, kStoreFileName)) ||
        QFileInfo::exists(beside(executableDir, kSettingsFileName)) ||
        QFileInfo::exists(beside(executableDir, kPortableMarkFileName)))
        return portableIn(executableDir);
    return {Layout::Installed, xdgFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/nurelle"),
            xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/nurelle"),
            QDir::cleanPath(executableDir + QStringLiteral("/../share/nurelle"))};
}

Folders folders() {
    if (!appDirOverride().isEmpty())
        return portableIn(appDirOverride());
    return foldersFor(QCoreApplication::applicationDirPath());
}

QString appDir() {
    if (!appDirOverride().isEmpty())
        return appDirOverride();
    return QCoreApplication::applicationDirPath();
}

void setAppDirOverride(const QString& dir) {
    appDirOverride() = dir;
}

Layout layout() {
    return folders().layout;
}

QString dataDir() {
    return folders().data;
}

QString configDir() {
    return folders().config;
}

QString resourcesDir() {
    return folders().resources;
}

QString storePath() {
    return beside(dataDir(), kStoreFileName);
}

QString settingsPath() {
    return beside(configDir(), kSettingsFileName);
}

QString deliveredStorePath() {
    return beside(resourcesDir(), kStoreFileName);
}

QString resourceFile(const QString& name) {
    if (QDir::isAbsolutePath(name) || QFileInfo::exists(name))
        return name;
    return QDir(resourcesDir()).filePath(name);
}

QString prepareUserFolders(FirstCopyTrouble* trouble) {
    return prepareUserFolders(folders(), trouble);
}

namespace {
// A write refused for want of room: a full disk, a used-up quota, a size limit.
bool outOfRoom(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// Folders and files an older version left open to other users are closed at start: they
// hold the clients' records. Only what is the user's own is touched.
void keepPrivate(const Folders& f) {
    const QString data = QDir::cleanPath(f.data);
    const QStringList folders{data, QDir::cleanPath(f.config), data + QStringLiteral("/backup"),
                              data + QStringLiteral("/clients"), data + QStringLiteral("/clients/deleted")};
    for (const QString& folder : folders) {
        tightenFolder(folder);
        if (folder == data && f.layout == Layout::Portable)
            continue; // the program's own files stand there too
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo& file : files)
            if (file.ownerId() == ::geteuid() &&
                (file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther)))
                makeFilePrivate(file.absoluteFilePath());
    }
    if (f.layout == Layout::Portable) {
        for (const char* name : {kStoreFileName, kSettingsFileName}) {
            const QFileInfo file(beside(data, name));
            if (file.exists() && file.ownerId() == ::geteuid())
                makeFilePrivate(file.absoluteFilePath());
        }
    }
}

} // namespace

QString prepareUserFolders(const Folders& f, FirstCopyTrouble* trouble) {
    if (f.layout == Layout::Portable) {
        // Known as portable by its own mark from now on: a store or settings file removed
        // later must be reported missing here, not send the program to another folder.
        const QString mark = beside(f.data, kPortableMarkFileName);
        if (!QFileInfo::exists(mark)) {
            QFile file(mark);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                file.write("Nurelle: this folder holds the program's data (portable layout).\n");
                file.close();
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        }
        keepPrivate(f);
        return f.data;
    }
    common::makePrivateFolder(f.data);
    common::makePrivateFolder(f.config);
    keepPrivate(f);

    const QString store = beside(f.data, kStoreFileName);
    const QString delivered = beside(f.resources, kStoreFileName);
    if (QFileInfo::exists(store) || !QFileInfo::exists(delivered))
        return f.data;

    QFile source(delivered);
    QTemporaryFile copy(QDir(f.data).filePath(QStringLiteral("yfdb.dbz.XXXXXX.part")));
    // What went wrong, for the caller; the temporary file goes with `copy`.
    auto failed = [&](int error, const QString& reason) {
        if (trouble) {
            trouble->store = store;
            trouble->noRoom = outOfRoom(error) || copy.error() == QFileDevice::ResourceError;
            trouble->bytesNeeded = QFileInfo(delivered).size();
            trouble->reason = reason;
        }
        return f.data;
    };
    if (!source.open(QIODevice::ReadOnly))
        return failed(errno, source.errorString());
    if (!copy.open())
        return failed(errno, copy.errorString());
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        errno = 0;
        if (block.isEmpty() || copy.write(block) != block.size())
            return failed(errno, block.isEmpty() ? source.errorString() : copy.errorString());
    }
    // On the disk before it carries the store's name: a crash right after the rename must
    // not leave an empty store behind.
    errno = 0;
    if (!copy.flush() || source.error() != QFileDevice::NoError || ::fsync(copy.handle()) != 0)
        return failed(errno, copy.errorString());
    copy.close();
    // The user's own copy: readable and writable by her alone, whatever the installed
    // file's mode.
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A rename never replaces an existing file: if another start got there first, its
    // store stays and this copy is dropped with `copy`.
    if (copy.rename(store))
        copy.setAutoRemove(false);
    else if (!QFileInfo::exists(store))
        return failed(errno, copy.errorString());
    return f.data;
}

QString partFileOf(const QString& file) {
    return QStringLiteral("%1.%2.part").arg(file).arg(QCoreApplication::applicationPid());
}

bool processRunning(qint64 pid) {
    if (pid <= 0)
        return false;
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool isLeftoverPart(const QString& fileName) {
    static const QRegularExpression part(QStringLiteral("\\.part(?:-journal)?$"));
    static const QRegularExpression withPid(QStringLiteral("\\.(\\d{1,10})\\.part(?:-journal)?$"));
    if (!part.match(fileName).hasMatch())
        return false;
    const QRegularExpressionMatch m = withPid.match(fileName);
    return !m.hasMatch() || !processRunning(m.captured(1).toLongLong());
}

bool isWithinPath(const QString& file, const QString& path) {
    const auto clean = [](const QString& p) {
        const QFileInfo info(p);
        const QString canonical = info.canonicalFilePath();
        return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    };
    const QString f = clean(file), d = clean(path);
    return f == d || f.startsWith(d + QLatin1Char('/'));
}

bool isOwnDataFile(const QString& file, const QString& dataFolder) {
    const QDir data(dataFolder);
    return isWithinPath(file, data.filePath(QString::fromLatin1(kStoreFileName))) ||
           isWithinPath(file, data.filePath(QStringLiteral("clients"))) ||
           isWithinPath(file, data.filePath(QStringLiteral("backup")));
}

} // namespace common
