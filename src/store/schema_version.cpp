#include "store/schema_version.h"

#include "common/private_files.h"
#include "store/database.h"
#include "store/error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace store::schemaversion {

namespace {

// What each version adds, in order. A step must also run on a store whose tables already
// hold it (made from data/schema.sql by a build that did not stamp the version), hence
// IF NOT EXISTS throughout. The tables must end exactly as data/schema.sql makes them; a
// test compares an upgraded store with a fresh one.
// A column a step adds. ALTER TABLE has no IF NOT EXISTS, so the column is added only where
// the table lacks it.
//
// A step of shared tables (sharedStoreOnly) runs only on a store that holds the foods: a
// client store is upgraded past it untouched, since a table of that name in her store would
// hide the shared one from every statement while she is open.
struct AddedColumn {
    const char* table = nullptr; // none where null
    const char* column = nullptr;
    const char* type = nullptr;
};
struct Step {
    int version;
    const char* sql;
    AddedColumn columns[2] = {};
    bool sharedStoreOnly = false;
};
constexpr Step kSteps[] = {
    {1, "CREATE TABLE IF NOT EXISTS tzjl (\n"
        "    id INTEGER PRIMARY KEY,\n"
        "    rq TEXT NOT NULL,\n"
        "    tz REAL NOT NULL,\n"
        "    bz TEXT\n"
        ");\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS tzjl_rq ON tzjl (rq);\n"},
    // The meal of each entry and of each recipe row; entries written before stay NULL.
    {2, "", {{"foodcheck", "cc", "INTEGER"}, {"sps", "cc", "INTEGER"}}},
    // The shared recipe library, with the columns of sps named one by one.
    {3,
     "CREATE TABLE IF NOT EXISTS sps_shared (\n"
     "    spname TEXT,\n"
     "    sptime TEXT,\n"
     "    foodid TEXT,\n"
     "    swname TEXT,\n"
     "    zl     REAL,\n"
     "    cc     INTEGER\n"
     ");\n"
     "CREATE INDEX IF NOT EXISTS sps_shared_spname ON sps_shared (spname);\n",
     {},
     true},
    // Visits and the diet survey each keeps.
    {4, "CREATE TABLE IF NOT EXISTS sfjl (\n"
        "    id    INTEGER PRIMARY KEY,\n"
        "    rq    TEXT NOT NULL,\n"
        "    tz    REAL NOT NULL,\n"
        "    ssy   REAL,\n"
        "    szy   REAL,\n"
        "    hb    REAL,\n"
        "    kfxt  REAL,\n"
        "    ogtt0 REAL,\n"
        "    ogtt1 REAL,\n"
        "    ogtt2 REAL,\n"
        "    zz    TEXT,\n"
        "    bz    TEXT,\n"
        "    gxt   INTEGER NOT NULL DEFAULT 0,\n"
        "    px    INTEGER NOT NULL DEFAULT 0,\n"
        "    dt    INTEGER NOT NULL DEFAULT 0,\n"
        "    zd    TEXT,\n"
        "    nlmb  REAL,\n"
        "    xcrq  TEXT,\n"
        "    gb    INTEGER NOT NULL DEFAULT 0\n"
        ");\n"
        "CREATE INDEX IF NOT EXISTS sfjl_rq ON sfjl (rq);\n"
        "CREATE TABLE IF NOT EXISTS sffm (\n"
        "    id INTEGER PRIMARY KEY CHECK (id = 1),\n"
        "    rq TEXT NOT NULL\n"
        ");\n"
        "CREATE TABLE IF NOT EXISTS sfts (\n"
        "    sfid INTEGER NOT NULL,\n"
        "    tsid INTEGER NOT NULL\n"
        ");\n"
        "CREATE INDEX IF NOT EXISTS sfts_sfid ON sfts (sfid);\n"
        "CREATE TABLE IF NOT EXISTS sffoodcheck (\n"
        "    sfid   INTEGER NOT NULL,\n"
        "    foodid TEXT,\n"
        "    tc     INTEGER,\n"
        "    swname TEXT,\n"
        "    zl     REAL,\n"
        "    cc     INTEGER\n"
        ");\n"
        "CREATE INDEX IF NOT EXISTS sffoodcheck_sfid ON sffoodcheck (sfid);\n"
        "CREATE TABLE IF NOT EXISTS sfyysfx (\n"
        "    sfid   INTEGER NOT NULL,\n"
        "    id     INTEGER NOT NULL,\n"
        "    yyname TEXT,\n"
        "    unit   TEXT,\n"
        "    srl    REAL,\n"
        "    ckl    REAL,\n"
        "    cz     REAL,\n"
        "    dris   REAL\n"
        ");\n"
        "CREATE INDEX IF NOT EXISTS sfyysfx_sfid ON sfyysfx (sfid);\n"
        "CREATE TABLE IF NOT EXISTS sfsdrn (\n"
        "    sfid   INTEGER NOT NULL,\n"
        "    id     INTEGER NOT NULL,\n"
        "    yyname TEXT,\n"
        "    value1 REAL\n"
        ");\n"
        "CREATE INDEX IF NOT EXISTS sfsdrn_sfid ON sfsdrn (sfid);\n"
        "CREATE TABLE IF NOT EXISTS sfceng (\n"
        "    sfid   INTEGER NOT NULL,\n"
        "    xh     INTEGER NOT NULL,\n"
        "    ceng   TEXT,\n"
        "    zl     REAL,\n"
        "    tjl    TEXT,\n"
        "    pj     TEXT\n"
        ");\n"
        "CREATE INDEX IF NOT EXISTS sfceng_sfid ON sfceng (sfid);\n"},
};
static_assert(std::size(kSteps) > 0 && kSteps[std::size(kSteps) - 1].version == kCurrent,
              "the last upgrade step is the current version");

bool hasColumn(sqlite3* handle, const char* table, const char* column) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    // The names come from kSteps above, never from outside.
    const QByteArray sql = QByteArray("PRAGMA table_info(\"") + table + "\");";
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (!found && sqlite3_step(stmt) == SQLITE_ROW)
            found = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), column) == 0;
    }
    sqlite3_finalize(stmt);
    return found;
}

int exec(sqlite3* handle, const QString& sql, QString* failure) {
    char* errorText = nullptr;
    const int rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &errorText);
    if (rc != SQLITE_OK && failure)
        *failure = errorText ? QString::fromUtf8(errorText) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(errorText);
    return rc;
}

// Whether the main store of the handle is a shared store (yfdb.dbz, which is also the
// default client's record) rather than a client's own: only it holds the foods.
bool holdsSharedTables(sqlite3* handle) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(handle,
                           "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'Foodnurti' "
                           "COLLATE NOCASE;",
                           -1, &stmt, nullptr) == SQLITE_OK)
        found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

QString fileName(const QString& storePath) {
    return QFileInfo(storePath).fileName();
}

void backUp(Database& db, int toVersion) {
    const QString prefix = upgradeBackupPrefix(db.path(), toVersion);
    const QString folder = QFileInfo(prefix).absolutePath();
    if (!common::makePrivateFolder(folder))
        throw Error(Error::Kind::ReadOnly, 0, Error::Cause::UpgradeNoFolder,
                    {fileName(db.path()), QDir::toNativeSeparators(folder)}, Error::Act::Save);
    const QString file = prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".dbz");
    // Written under a temporary name: a copy cut short never looks like a whole one.
    const QString partial = file + QStringLiteral(".part");
    db.copyTo(partial);
    QFile::remove(file);
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        throw Error(Error::Kind::ReadOnly, 0, Error::Cause::UpgradeNoBackup,
                    {fileName(db.path()), QDir::toNativeSeparators(file)}, Error::Act::Save);
    }
}

} // namespace

int read(sqlite3* handle, const char* schema) {
    sqlite3_stmt* stmt = nullptr;
    int version = 0;
    const QByteArray pragma = QByteArray("PRAGMA ") + schema + ".user_version;";
    if (sqlite3_prepare_v2(handle, pragma.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

void stamp(Database& db) {
    db.exec(QStringLiteral("PRAGMA user_version = %1;").arg(kCurrent));
}

QStringList tablesAddedAfter(int version) {
    static const QRegularExpression create(
        QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const Step& step : kSteps)
        if (step.version > version)
            for (auto it = create.globalMatch(QString::fromLatin1(step.sql)); it.hasNext();)
                tables << it.next().captured(1);
    return tables;
}

QString upgradeBackupPrefix(const QString& storePath, int toVersion) {
    const QFileInfo info(storePath);
    return QDir(info.absolutePath())
        .filePath(QStringLiteral("backup/%1-before-v%2-").arg(info.completeBaseName()).arg(toVersion));
}

void bringUpToDate(Database& db, sqlite3* handle) {
    const int found = read(handle);
    if (found > kCurrent)
        throw Error(Error::Kind::Other, 0, Error::Cause::NewerSchema,
                    {fileName(db.path()), QString::number(found), QString::number(kCurrent)},
                    Error::Act::Read);
    if (found == kCurrent || sqlite3_db_readonly(handle, "main") == 1)
        return;

    backUp(db, kCurrent);

    QString failure;
    int rc = exec(handle, QStringLiteral("BEGIN IMMEDIATE;"), &failure);
    if (rc == SQLITE_OK) {
        // Another program may have upgraded the file while the copy was written.
        const int now = read(handle);
        const bool sharedStore = holdsSharedTables(handle);
        for (const Step& step : kSteps) {
            if (step.version <= now)
                continue;
            if (step.sharedStoreOnly && !sharedStore)
                continue;
            if (rc == SQLITE_OK && *step.sql)
                rc = exec(handle, QString::fromUtf8(step.sql), &failure);
            for (const AddedColumn& added : step.columns) {
                if (added.table && rc == SQLITE_OK && !hasColumn(handle, added.table, added.column))
                    rc = exec(handle,
                              QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3;")
                                  .arg(QLatin1String(added.table), QLatin1String(added.column),
                                       QLatin1String(added.type)),
                              &failure);
            }
        }
        if (rc == SQLITE_OK && now < kCurrent)
            rc = exec(handle, QStringLiteral("PRAGMA user_version = %1;").arg(kCurrent), &failure);
        if (rc == SQLITE_OK)
            rc = exec(handle, QStringLiteral("COMMIT;"), &failure);
        if (rc != SQLITE_OK)
            sqlite3_exec(handle, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        throw Error(Error::kindOf(rc), rc, Error::Cause::UpgradeFailed, {QString::number(kCurrent), failure},
                    Error::Act::Save);
}

} // namespace store::schemaversion
