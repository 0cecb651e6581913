#include "store/backup.h"

#include "store/database.h"
#include "store/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

#include <sqlite3.h>

namespace store {

namespace {

// Remembers a store's bytes at its newest copy: "<sha-256> <copy file name>". The shared
// store keeps the name it always had; a client's store has one of its own.
QString stateFile(const QString& prefix) {
    return prefix == QLatin1String("yfdb") ? QStringLiteral("last-backup.txt")
                                           : QStringLiteral("last-backup-%1.txt").arg(prefix);
}

// The copies of a store are named after its file: backup/<store>-<stamp>.dbz.
QString prefixOf(const QString& storeFile) {
    return QFileInfo(storeFile).completeBaseName();
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

Error backupError(const QString& message) {
    return Error(Error::Kind::Io, SQLITE_IOERR, message);
}

// A copy in the making: "<copy name>.part" (and the store's own "-journal" beside it).
constexpr const char* kPartSuffix = ".part";

// Removes what a copy cut short left behind: temporary copies with their journals, and a
// named copy with a journal beside it or with no bytes at all.
void removeLeftovers(const QDir& dir, const QString& prefix) {
    const QString part = QString::fromLatin1(kPartSuffix);
    for (const QString& file : dir.entryList({prefix + QStringLiteral("-*")}, QDir::Files)) {
        if (file.endsWith(part) || file.endsWith(part + QStringLiteral("-journal")))
            QFile::remove(dir.filePath(file));
    }
    for (const QString& file : dir.entryList({prefix + QStringLiteral("-*.dbz")}, QDir::Files)) {
        const QString journal = file + QStringLiteral("-journal");
        if (dir.exists(journal) || QFileInfo(dir.filePath(file)).size() == 0) {
            QFile::remove(dir.filePath(file));
            QFile::remove(dir.filePath(journal));
        }
    }
}

// Oldest first: by the time stamp in the name, then by the number a second copy within
// the same second gets ("yfdb-<stamp>-2.dbz").
QStringList copiesIn(const QDir& dir, const QString& prefix) {
    QStringList copies = dir.entryList({prefix + QStringLiteral("-*.dbz")}, QDir::Files);
    const QRegularExpression name(
        QStringLiteral("^%1-(\\d{8}-\\d{6})(?:-(\\d+))?\\.dbz$").arg(QRegularExpression::escape(prefix)));
    auto key = [&name](const QString& file) {
        const QRegularExpressionMatch m = name.match(file);
        return std::make_pair(m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    };
    copies.removeIf([&](const QString& file) {
        return !name.match(file).hasMatch() || dir.exists(file + QStringLiteral("-journal")) ||
               QFileInfo(dir.filePath(file)).size() == 0;
    });
    std::sort(copies.begin(), copies.end(),
              [&](const QString& a, const QString& b) { return key(a) < key(b); });
    return copies;
}

} // namespace

namespace {

// One store of the connection: "main" (its file db.path()) or the attached shared one.
BackupOutcome backupOne(Database& db, const char* schema, const QString& storeFile, const QString& folder,
                        const QDateTime& now, int keep) {
    const QString prefix = prefixOf(storeFile);
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw backupError(QStringLiteral("cannot make the backup folder %1").arg(folder));
    removeLeftovers(dir, prefix);

    const QByteArray hash = fileHash(storeFile);
    if (hash.isEmpty())
        throw backupError(QStringLiteral("cannot read %1").arg(storeFile));
    QFile state(dir.filePath(stateFile(prefix)));
    if (state.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = state.readAll().trimmed().split(' ');
        state.close();
        if (parts.size() == 2 && parts[0] == hash && dir.exists(QString::fromUtf8(parts[1])))
            return {BackupOutcome::Kind::Unchanged, dir.filePath(QString::fromUtf8(parts[1]))};
    }

    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QStringLiteral("%1-%2.dbz").arg(prefix, stamp);
    for (int n = 2; dir.exists(name); ++n) // two starts within one second
        name = QStringLiteral("%1-%2-%3.dbz").arg(prefix, stamp).arg(n);
    const QString copy = dir.filePath(name);
    const QString part = copy + QString::fromLatin1(kPartSuffix);
    db.copyTo(part, schema);
    // The copy is closed and synced to disk by the store; the rename makes it whole at once.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(copy).constData()) != 0) {
        QFile::remove(part);
        throw backupError(QStringLiteral("cannot rename %1 to %2").arg(part, name));
    }

    QSaveFile newState(dir.filePath(stateFile(prefix)));
    if (!newState.open(QIODevice::WriteOnly) || newState.write(hash + ' ' + name.toUtf8() + '\n') < 0 ||
        !newState.commit())
        throw backupError(QStringLiteral("cannot write %1").arg(newState.fileName()));

    const QStringList copies = copiesIn(dir, prefix);
    for (int i = 0; i + keep < copies.size(); ++i)
        dir.remove(copies[i]);
    return {BackupOutcome::Kind::Made, dir.filePath(name)};
}

} // namespace

BackupOutcome backupStore(Database& db, const QString& folder, const QDateTime& now, int keep) {
    db.handle(); // a store that cannot be opened is reported here, at start
    return backupOne(db, "main", db.path(), folder, now, keep);
}

QList<BackupOutcome> backupStores(Database& db, const QString& folder, const QDateTime& now, int keep) {
    QList<BackupOutcome> outcomes{backupStore(db, folder, now, keep)};
    if (!db.sharedPath().isEmpty())
        outcomes << backupOne(db, Database::kSharedSchema, db.sharedPath(), folder, now, keep);
    return outcomes;
}

QStringList keptBackups(const QString& folder, const QString& store) {
    const QDir dir(folder);
    QStringList files;
    for (const QString& file : copiesIn(dir, store))
        files << dir.filePath(file);
    return files;
}

} // namespace store
