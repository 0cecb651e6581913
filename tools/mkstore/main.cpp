// Builds an encrypted data store from its text sources:
//   mkstore <output.dbz> <schema.sql> <dir> [<dir> ...]
// The schema makes the tables; then each table is filled from "<table in lower case>.tsv"
// in the last of the folders that has one, so a test fixture can replace the food table
// and keep the delivered fixed rows. The key is the default store password setting.

#include "common/config.h"
#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/schema_version.h"
#include "store/tsv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace {

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw store::Error(store::Error::Kind::Missing, 0,
                           QStringLiteral("%1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void build(const QString& output, const QString& schemaPath, const QStringList& dirs) {
    const QString partial = output + QStringLiteral(".part");
    QFile::remove(partial);
    {
        store::Database db(partial, common::Config::defaultValue(common::Config::Key::StorePassword),
                           store::Database::Mode::CreateIfMissing);
        db.exec(readText(schemaPath));
        store::schemaversion::stamp(db);

        store::Query tables(db);
        tables.setSql(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        tables.open();
        QSet<QString> known;
        store::Transaction transaction(db);
        for (tables.first(); !tables.eof(); tables.next()) {
            const QString table = tables.field(QStringLiteral("name")).asString();
            known.insert(table.toLower() + QStringLiteral(".tsv"));
            QString source;
            for (const QString& dir : dirs) {
                const QString candidate = QDir(dir).filePath(table.toLower() + QStringLiteral(".tsv"));
                if (QFileInfo::exists(candidate))
                    source = candidate;
            }
            if (source.isEmpty())
                continue;
            const store::TsvTable data = store::readTsv(source);
            store::insertRows(db, table, data);
            std::printf("%s: %lld rows from %s\n", qPrintable(table),
                        static_cast<long long>(data.rows.size()), qPrintable(source));
        }
        transaction.commit();
        // A .tsv that names no table is a typo that would silently leave a table empty.
        for (const QString& dir : dirs) {
            for (const QString& name : QDir(dir).entryList({QStringLiteral("*.tsv")}, QDir::Files)) {
                if (!known.contains(name.toLower()))
                    throw store::Error(
                        store::Error::Kind::Usage, 0,
                        QStringLiteral("%1: no table of that name").arg(QDir(dir).filePath(name)));
            }
        }
        db.exec(QStringLiteral("VACUUM;"));
    }
    // A store that was already there may hold a user's records: keep it as a backup
    // rather than lose it to a rebuild.
    if (QFileInfo::exists(output)) {
        const QString backup = output + QStringLiteral(".bak");
        QFile::remove(backup);
        QFile::rename(output, backup);
    }
    // The delivered store is the program's data, installed for every user to read (each
    // start copies it into her own private folder); the store layer makes its files 0600.
    QFile::setPermissions(partial,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(partial, output))
        throw store::Error(store::Error::Kind::Other, 0, QStringLiteral("cannot write %1").arg(output));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: mkstore <output.dbz> <schema.sql> <dir> [<dir> ...]\n");
        return 2;
    }
    try {
        build(args[0], args[1], args.mid(2));
    } catch (const store::Error& e) {
        std::fprintf(stderr, "mkstore: %s\n", qPrintable(e.message()));
        QFile::remove(args[0] + QStringLiteral(".part"));
        return 1;
    }
    return 0;
}
