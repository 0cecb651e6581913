#include "store/backup.h"

#include "store/database.h"
#include "store/error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

#include <sqlite3.h>

namespace store {

namespace {

// Remembers the store's bytes at the newest copy: "<sha-256> <copy file name>".
constexpr const char* kStateFile = "last-backup.txt";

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

// Oldest first: by the time stamp in the name, then by the number a second copy within
// the same second gets ("yfdb-<stamp>-2.dbz").
QStringList copiesIn(const QDir& dir) {
    QStringList copies = dir.entryList({QStringLiteral("yfdb-*.dbz")}, QDir::Files);
    static const QRegularExpression name(QStringLiteral("^yfdb-(\\d{8}-\\d{6})(?:-(\\d+))?\\.dbz$"));
    auto key = [](const QString& file) {
        const QRegularExpressionMatch m = name.match(file);
        return std::make_pair(m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt());
    };
    copies.removeIf([](const QString& file) { return !name.match(file).hasMatch(); });
    std::sort(copies.begin(), copies.end(),
              [&](const QString& a, const QString& b) { return key(a) < key(b); });
    return copies;
}

} // namespace

BackupOutcome backupStore(Database& db, const QString& folder, const QDateTime& now, int keep) {
    db.handle(); // a store that cannot be opened is reported here, at start
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw backupError(QStringLiteral("cannot make the backup folder %1").arg(folder));

    const QByteArray hash = fileHash(db.path());
    if (hash.isEmpty())
        throw backupError(QStringLiteral("cannot read %1").arg(db.path()));
    QFile state(dir.filePath(QString::fromLatin1(kStateFile)));
    if (state.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = state.readAll().trimmed().split(' ');
        state.close();
        if (parts.size() == 2 && parts[0] == hash && dir.exists(QString::fromUtf8(parts[1])))
            return {BackupOutcome::Kind::Unchanged, dir.filePath(QString::fromUtf8(parts[1]))};
    }

    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QStringLiteral("yfdb-%1.dbz").arg(stamp);
    for (int n = 2; dir.exists(name); ++n) // two starts within one second
        name = QStringLiteral("yfdb-%1-%2.dbz").arg(stamp).arg(n);
    db.copyTo(dir.filePath(name));

    QSaveFile newState(dir.filePath(QString::fromLatin1(kStateFile)));
    if (!newState.open(QIODevice::WriteOnly) || newState.write(hash + ' ' + name.toUtf8() + '\n') < 0 ||
        !newState.commit())
        throw backupError(QStringLiteral("cannot write %1").arg(newState.fileName()));

    const QStringList copies = copiesIn(dir);
    for (int i = 0; i + keep < copies.size(); ++i)
        dir.remove(copies[i]);
    return {BackupOutcome::Kind::Made, dir.filePath(name)};
}

} // namespace store
