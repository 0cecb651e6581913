#include "store/clients.h"

#include "common/paths.h"
#include "common/private_files.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/schema_version.h"
#include "store/statement.h"
#include "store/tsv.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace store {

namespace {
// For logs and what(): the refusal without words for the user.
std::string technicalAccount(int kind, int act, int step, const QStringList& facts) {
    return QStringLiteral("client store refused (kind %1, act %2, step %3): %4")
        .arg(kind)
        .arg(act)
        .arg(step)
        .arg(facts.join(QStringLiteral(", ")))
        .toStdString();
}
} // namespace

ClientError::ClientError(Kind kind, Act act, const QStringList& facts)
    : std::runtime_error(technicalAccount(int(kind), int(act), 0, facts)), kind_(kind), act_(act),
      facts_(facts) {}

ClientError::ClientError(FileStep step, Act act, const QStringList& facts)
    : std::runtime_error(technicalAccount(int(Kind::Files), int(act), int(step), facts)), kind_(Kind::Files),
      act_(act), step_(step), facts_(facts) {}

namespace {

constexpr const char* kFolder = "clients";
constexpr const char* kDeletedFolder = "deleted";
constexpr const char* kSuffix = ".dbz";
constexpr const char* kIndex = "client_index";

// Rows of a statement with positional parameters.
QList<QVariantList> rows(Database& db, const QString& sql, const QVariantList& params = {}) {
    const QByteArray text = sql.toUtf8();
    int tail = 0;
    Statement statement(db, text, 0, &tail);
    for (int i = 0; i < params.size(); ++i)
        statement.bind(i + 1, params[i]);
    QList<QVariantList> result;
    while (statement.step()) {
        QVariantList row;
        for (int c = 0; c < statement.columnCount(); ++c)
            row << statement.column(c);
        result << row;
    }
    return result;
}

void run(Database& db, const QString& sql, const QVariantList& params = {}) {
    rows(db, sql, params);
}

QByteArray resource(const QString& name) {
    QFile file(QStringLiteral(":/store/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw ClientError(ClientError::FileStep::ReadBuiltIn, ClientError::Act::Other, {name});
    return file.readAll();
}

// The tables the build-time schema creates, in its order.
QStringList schemaTables() {
    static const QStringList tables = [] {
        QStringList names;
        static const QRegularExpression create(
            QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        const QString sql = QString::fromUtf8(resource(QStringLiteral("schema.sql")));
        for (auto it = create.globalMatch(sql); it.hasNext();)
            names << it.next().captured(1);
        return names;
    }();
    return tables;
}

bool isShared(const QString& table) {
    return ClientStores::sharedTables().contains(table, Qt::CaseInsensitive);
}

QStringList personalTables() {
    QStringList names;
    for (const QString& t : schemaTables())
        if (!isShared(t))
            names << t;
    return names;
}

bool renameFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

qint64 modifiedMs(const QFileInfo& info) {
    return info.lastModified().toMSecsSinceEpoch();
}

QString quoted(const QString& name);

// The columns of a table as its store declares them.
QStringList tableColumns(Database& db, const QString& schemaName, const QString& table) {
    QStringList names;
    for (const QVariantList& r :
         rows(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoted(schemaName), quoted(table))))
        names << r[1].toString();
    return names;
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QStringList quotedAll(const QStringList& names) {
    QStringList result;
    for (const QString& n : names)
        result << quoted(n);
    return result;
}

// The tables whose rows make a record (beside her profile and the fixed rows).
constexpr const char* kRecordTables[] = {"ts", "foodcheck", "sps", "tzjl", "sfjl"};

// Whether the store's `schemaName` holds any diet day, entry, recipe or weighing.
bool holdsRecord(Database& db, const QString& schemaName) {
    QStringList counts;
    const QList<QVariantList> present = rows(
        db, QStringLiteral("SELECT lower(name) FROM %1.sqlite_master WHERE type = 'table'").arg(schemaName));
    QSet<QString> tables;
    for (const QVariantList& r : present)
        tables.insert(r[0].toString());
    for (const char* t : kRecordTables)
        if (tables.contains(QString::fromLatin1(t)))
            counts << QStringLiteral("(SELECT count(*) FROM %1.%2)").arg(schemaName, QLatin1String(t));
    if (counts.isEmpty())
        return false;
    return rows(db, QStringLiteral("SELECT %1").arg(counts.join(QStringLiteral(" + "))))[0][0].toLongLong() >
           0;
}

} // namespace

QString ClientStores::checkedName(const QString& name, ClientError::Act act) {
    // Line breaks and tabs count as blanks, like any other white space.
    const QString n = name.simplified();
    if (n.isEmpty())
        throw ClientError(ClientError::Kind::EmptyName, act);
    for (const QChar c : n) {
        // Control characters, and the format characters among which are the direction
        // overrides that make a look-alike of another client's name.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            throw ClientError(ClientError::Kind::NameHasControl, act);
    }
    if (n.toUcs4().size() > kClientNameMaxLength)
        throw ClientError(ClientError::Kind::NameTooLong, act, {QString::number(kClientNameMaxLength)});
    return n;
}

namespace {
QString trimmedName(const QString& name, ClientError::Act act) {
    return ClientStores::checkedName(name, act);
}
} // namespace

QStringList ClientStores::sharedTables() {
    return {QString::fromLatin1(schema::kFoods), QString::fromLatin1(schema::kFoodKinds),
            QString::fromLatin1(schema::kAppraisals), QString::fromLatin1(schema::kSharedRecipes),
            QString::fromLatin1(kIndex)};
}

ClientStores::ClientStores(Database& db, const QString& dataDir, const QString& sharedPath,
                           const QString& password)
    : db_(db), dataDir_(dataDir), sharedPath_(sharedPath), password_(password) {}

QString ClientStores::clientsFolder() const {
    return QDir(dataDir_).filePath(QString::fromLatin1(kFolder));
}

QString ClientStores::fileOf(const QString& id) const {
    return QDir(clientsFolder()).filePath(id + QString::fromLatin1(kSuffix));
}

namespace {
QStringList storeFiles(const QDir& dir) {
    QStringList files = dir.entryList({QStringLiteral("*.dbz")}, QDir::Files, QDir::Name);
    // A store with a journal beside it is mid-write by a crashed program; SQLite rolls it
    // back on the next open, so it is listed all the same.
    return files;
}
} // namespace

bool ClientStores::hasClients() const {
    return !storeFiles(QDir(clientsFolder())).isEmpty();
}

QString ClientStores::newId() const {
    for (;;) {
        const QString id = QString::number(QRandomGenerator::system()->generate64() & 0xffffffffffffULL, 16)
                               .rightJustified(12, QLatin1Char('0'));
        if (!QFileInfo::exists(fileOf(id)))
            return id;
    }
}

QString ClientStores::indexTable() const {
    return db_.sharedPath().isEmpty() ? QStringLiteral("main.%1").arg(QLatin1String(kIndex))
                                      : QStringLiteral("shared.%1").arg(QLatin1String(kIndex));
}

void ClientStores::ensureIndex() {
    run(db_, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id TEXT PRIMARY KEY, name TEXT, stage TEXT, "
                            "week INTEGER, due TEXT, size INTEGER, modified INTEGER, recorded INTEGER)")
                 .arg(indexTable()));
    // The index is a shortcut the list rebuilds from the stores: one from an earlier build,
    // without the column saying whether she has a record yet, is made anew.
    const QString schemaName = indexTable().section(QLatin1Char('.'), 0, 0);
    if (!tableColumns(db_, schemaName, QString::fromLatin1(kIndex)).contains(QStringLiteral("recorded"))) {
        run(db_, QStringLiteral("DROP TABLE %1").arg(indexTable()));
        ensureIndex();
    }
}

void ClientStores::writeIndex(const ClientEntry& e, qint64 size, qint64 modified) {
    try {
        ensureIndex();
        run(db_,
            QStringLiteral("INSERT OR REPLACE INTO %1 (id, name, stage, week, due, size, modified, recorded) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(indexTable()),
            {e.id, e.name, e.stage, e.pregnancyWeek, e.dueDate, size, modified,
             e.lastChanged.isValid() ? 1 : 0});
    } catch (const Error&) {
        // The index is only a shortcut: a shared store that cannot be written leaves it
        // stale, and the list reads the stores themselves next time.
    }
}

void ClientStores::dropFromIndex(const QString& id) {
    try {
        ensureIndex();
        run(db_, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(indexTable()), {id});
    } catch (const Error&) {
    }
}

namespace {
// Her profile as the list shows it. The name is read no longer than a name may be, so a
// store written by hand with an enormous one cannot stall the list.
const QString kEntrySql =
    QStringLiteral("SELECT substr(name, 1, %1), csjd, yq_week, ycq FROM main.personinf LIMIT 1")
        .arg(kClientNameMaxLength + 1);

void fillEntry(ClientEntry& entry, Database& db, const QString& file) {
    const QList<QVariantList> found = rows(db, kEntrySql);
    if (!found.isEmpty()) {
        entry.name = found[0][0].toString();
        entry.stage = found[0][1].toString();
        entry.pregnancyWeek = found[0][2].toInt();
        entry.dueDate = found[0][3].toString();
    }
    // A mother's birth as her visits recorded it (sffm), when they did: the due date of her
    // profile is only the expected day, and the list would count other weeks after the birth
    // than her visits. A store from before visits has no such table.
    if (entry.stage == schema::storedText(schema::Stage::Lactating) &&
        rows(db, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND "
                                "lower(name) = 'sffm'"))[0][0]
                .toInt() > 0) {
        const QList<QVariantList> birth = rows(db, QStringLiteral("SELECT rq FROM main.sffm WHERE id = 1"));
        if (!birth.isEmpty() &&
            QDate::fromString(birth[0][0].toString(), QStringLiteral("yyyy-MM-dd")).isValid())
            entry.dueDate = birth[0][0].toString();
    }
    if (holdsRecord(db, QStringLiteral("main")))
        entry.lastChanged = QFileInfo(file).lastModified().date();
}
} // namespace

ClientEntry ClientStores::readEntry(const QString& id) {
    ClientEntry entry;
    entry.id = id;
    if (id == currentId()) {
        fillEntry(entry, db_, fileOf(id));
    } else {
        // Looking at a store never changes it: no upgrade, no backup.
        Database store(fileOf(id), password_, Database::Mode::ReadOnly);
        fillEntry(entry, store, fileOf(id));
    }
    return entry;
}

QList<ClientEntry> ClientStores::list() {
    const QDir dir(clientsFolder());
    // What a creation cut short left behind is no client. A store in the making takes its
    // name only when whole, and carries its writer's process meanwhile: only a dead
    // process's is removed, never another program's client being made at this moment.
    for (const QString& file :
         dir.entryList({QStringLiteral("*.part"), QStringLiteral("*.part-journal")}, QDir::Files))
        if (common::isLeftoverPart(file))
            QFile::remove(dir.filePath(file));

    struct Indexed {
        ClientEntry entry;
        qint64 size;
        qint64 modified;
        bool recorded;
    };
    QHash<QString, Indexed> index;
    try {
        ensureIndex();
        for (const QVariantList& r :
             rows(db_, QStringLiteral("SELECT id, name, stage, week, due, size, modified, recorded FROM %1")
                           .arg(indexTable()))) {
            ClientEntry e;
            e.id = r[0].toString();
            e.name = r[1].toString();
            e.stage = r[2].toString();
            e.pregnancyWeek = r[3].toInt();
            e.dueDate = r[4].toString();
            index.insert(e.id, {e, r[5].toLongLong(), r[6].toLongLong(), r[7].toInt() != 0});
        }
    } catch (const Error&) {
        index.clear(); // read from the stores
    }

    QList<ClientEntry> result;
    QSet<QString> present;
    for (const QString& file : storeFiles(dir)) {
        const QFileInfo info(dir.filePath(file));
        const QString id = info.completeBaseName();
        present.insert(id);
        const auto it = index.constFind(id);
        if (it != index.constEnd() && it->size == info.size() && it->modified == modifiedMs(info)) {
            ClientEntry e = it->entry;
            if (it->recorded)
                e.lastChanged = info.lastModified().date();
            result << e;
            continue;
        }
        ClientEntry e;
        try {
            e = readEntry(id);
        } catch (const Error&) {
            // A store that cannot be read (another password, damaged) is still listed, so
            // that it can be exported or deleted; it is not written to the index.
            e.id = id;
            e.lastChanged = info.lastModified().date();
            e.readable = false;
            result << e;
            continue;
        }
        writeIndex(e, info.size(), modifiedMs(info));
        result << e;
    }
    for (auto it = index.constBegin(); it != index.constEnd(); ++it)
        if (!present.contains(it.key()))
            dropFromIndex(it.key());
    // By the names' pinyin, as a Chinese list is read.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    std::sort(result.begin(), result.end(), [&collator](const ClientEntry& a, const ClientEntry& b) {
        const int byName = collator.compare(a.name, b.name);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return result;
}

void ClientStores::requireFreeName(const QString& name, ClientError::Act act, const QString& except) {
    for (const ClientEntry& e : list())
        if (e.id != except && e.name == name)
            throw ClientError(ClientError::Kind::NameTaken, act, {name});
}

namespace {
// A fresh store of this program's own making: the embedded schema less the shared tables,
// stamped with this build's version. Inside the caller's transaction.
void makeEmptyClientStore(Database& store) {
    store.exec(QString::fromUtf8(resource(QStringLiteral("schema.sql"))));
    schemaversion::stamp(store); // made by this program: no upgrade when it first opens
    for (const QString& table : schemaTables())
        if (isShared(table))
            store.exec(QStringLiteral("DROP TABLE %1;").arg(table));
}

// The fixed rows every record starts with, into the connection's main store.
void insertFixedRows(Database& db, const QString& table) {
    const QString tsv = QStringLiteral("%1.tsv").arg(table.toLower());
    if (QFile::exists(QStringLiteral(":/store/") + tsv))
        insertRows(db, table, parseTsv(resource(tsv), tsv));
}

void nameRecord(Database& db, const QString& schemaName, const QString& name) {
    run(db, QStringLiteral("UPDATE %1.personinf SET name = ?").arg(schemaName), {name});
    if (rows(db, QStringLiteral("SELECT count(*) FROM %1.personinf").arg(schemaName))[0][0].toInt() == 0)
        run(db, QStringLiteral("INSERT INTO %1.personinf (name) VALUES (?)").arg(schemaName), {name});
}
} // namespace

void ClientStores::buildStore(const QString& file, const QString& name) {
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    Database store(file, password_, Database::Mode::CreateIfMissing);
    Transaction transaction(store);
    makeEmptyClientStore(store);
    for (const QString& table : personalTables())
        insertFixedRows(store, table);
    nameRecord(store, QStringLiteral("main"), name);
    transaction.commit();
}

ClientEntry ClientStores::create(const QString& rawName, bool keepCurrentRecord) {
    const QString name = trimmedName(rawName, ClientError::Act::Create);
    requireFreeName(name, ClientError::Act::Create);
    if (!common::makePrivateFolder(clientsFolder()))
        throw ClientError(ClientError::FileStep::MakeFolder, ClientError::Act::Create, {clientsFolder()});
    const QString id = newId();
    const QString part = common::partFileOf(fileOf(id));
    try {
        buildStore(part, name);
    } catch (...) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
    ClientEntry entry = adoptFinished(part, id, ClientError::Act::Create);
    if (keepCurrentRecord) {
        // She is a client with a fresh record now; the record on screen moves to her in
        // one transaction over both files, so a failure leaves it where it was.
        takeCurrentRecord(id, name);
        const QFileInfo info(fileOf(id));
        entry = readEntry(id);
        writeIndex(entry, info.size(), modifiedMs(info));
    }
    return entry;
}

void ClientStores::takeCurrentRecord(const QString& id, const QString& name) {
    constexpr const char* kTarget = "newclient";
    run(db_, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(QLatin1String(kTarget)),
        {fileOf(id), password_.toUtf8()});
    auto detach = [this] {
        try {
            run(db_, QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(kTarget)));
        } catch (const Error&) {
        }
    };
    try {
        Transaction transaction(db_);
        for (const QString& table : personalTables()) {
            // By name, in her store's column order: the two stores need not list their
            // columns alike.
            const QStringList from = tableColumns(db_, QStringLiteral("main"), table);
            QStringList columns;
            for (const QString& c : tableColumns(db_, QString::fromLatin1(kTarget), table))
                if (from.contains(c, Qt::CaseInsensitive))
                    columns << c;
            const QString list = quotedAll(columns).join(QStringLiteral(", "));
            run(db_, QStringLiteral("DELETE FROM %1.%2").arg(QLatin1String(kTarget), table));
            if (!from.isEmpty())
                run(db_, QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM main.%2")
                             .arg(QLatin1String(kTarget), table, list));
            if (!from.isEmpty()) {
                run(db_, QStringLiteral("DELETE FROM main.%1").arg(table));
                insertFixedRows(db_, table);
            }
        }
        nameRecord(db_, QString::fromLatin1(kTarget), name);
        transaction.commit();
    } catch (...) {
        detach();
        throw;
    }
    detach();
}

ClientEntry ClientStores::adoptFinished(const QString& part, const QString& id, ClientError::Act act) {
    if (!renameFile(part, fileOf(id))) {
        QFile::remove(part);
        throw ClientError(ClientError::FileStep::PlaceStore, act, {fileOf(id)});
    }
    const QFileInfo info(fileOf(id));
    ClientEntry entry = readEntry(id);
    writeIndex(entry, info.size(), modifiedMs(info));
    return entry;
}

void ClientStores::open(const QString& id) {
    if (id.isEmpty()) {
        db_.switchTo(sharedPath_, {});
        return;
    }
    if (!QFileInfo::exists(fileOf(id)))
        throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Open);
    const QString oldMain = db_.path();
    const QString oldShared = db_.sharedPath();
    db_.switchTo(fileOf(id), sharedPath_);
    // Her personal tables must all be her own: one her store lacks (an older store that
    // could not be brought up to date) would otherwise be found in the shared store, and
    // her weighings written into the default record.
    QSet<QString> own;
    for (const QVariantList& r :
         rows(db_, QStringLiteral("SELECT lower(name) FROM main.sqlite_master WHERE type = 'table'")))
        own.insert(r[0].toString());
    QStringList missing;
    for (const QString& t : personalTables())
        if (!own.contains(t.toLower()))
            missing << t;
    if (!missing.isEmpty()) {
        try {
            db_.switchTo(oldMain, oldShared);
        } catch (const Error&) {
            db_.switchTo(sharedPath_, {});
        }
        throw ClientError(ClientError::Kind::MissingTables, ClientError::Act::Open,
                          {missing.join(QStringLiteral("、"))});
    }
}

QString ClientStores::currentId() const {
    const QFileInfo file(db_.path());
    if (db_.sharedPath().isEmpty() ||
        QFileInfo(file.absolutePath()).canonicalFilePath() != QFileInfo(clientsFolder()).canonicalFilePath())
        return {};
    return file.completeBaseName();
}

QString ClientStores::currentName() {
    if (currentId().isEmpty())
        return {};
    const QList<QVariantList> found = rows(db_, QStringLiteral("SELECT name FROM main.personinf LIMIT 1"));
    return found.isEmpty() ? QString() : found[0][0].toString();
}

void ClientStores::rename(const QString& id, const QString& rawName) {
    const QString name = trimmedName(rawName, ClientError::Act::Rename);
    if (!QFileInfo::exists(fileOf(id)))
        throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Rename);
    requireFreeName(name, ClientError::Act::Rename, id);
    const QString sql = QStringLiteral("UPDATE main.personinf SET name = ?");
    if (id == currentId()) {
        run(db_, sql, {name});
    } else {
        Database store(fileOf(id), password_);
        run(store, sql, {name});
    }
    const QFileInfo info(fileOf(id));
    writeIndex(readEntry(id), info.size(), modifiedMs(info));
}

QString exportFileName(const QString& clientName) {
    QString name;
    for (const QChar c : clientName) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        name += c;
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed().left(80);
    return (name.isEmpty() ? QStringLiteral("客户") : name) + QStringLiteral(".dbz");
}

void ClientStores::exportTo(const QString& id, const QString& file, const QString& transferPassword) {
    if (!QFileInfo::exists(fileOf(id)))
        throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Export);
    // A copy for another machine never replaces a store of this one, nor a kept copy.
    if (common::isOwnDataFile(file, dataDir_) || common::isWithinPath(file, sharedPath_) ||
        common::isWithinPath(file, clientsFolder()))
        throw ClientError(ClientError::Kind::OwnFile, ClientError::Act::Export, {QFileInfo(file).fileName()});
    const QString key = transferPassword.isEmpty() ? password_ : transferPassword;
    if (id == currentId()) {
        db_.copyUnderKey(file, "main", key);
    } else {
        Database store(fileOf(id), password_);
        store.copyUnderKey(file, "main", key);
    }
}

namespace {
// This program's own personal tables (their columns in order) and indexes, read once from
// the embedded schema made in a scratch store in memory.
struct OwnSchema {
    QHash<QString, QStringList> columns;
    QSet<QString> indexes; // lower case
};

struct HandleCloser {
    void operator()(sqlite3* handle) const { sqlite3_close(handle); }
};

const OwnSchema& ownSchema() {
    static const OwnSchema schema = [] {
        OwnSchema result;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
        const std::unique_ptr<sqlite3, HandleCloser> handle(raw);
        auto query = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& each) {
            sqlite3_stmt* prepared = nullptr;
            if (sqlite3_prepare_v2(handle.get(), sql.toUtf8().constData(), -1, &prepared, nullptr) !=
                SQLITE_OK)
                throw Error(Error::Kind::Usage, SQLITE_ERROR,
                            QString::fromUtf8(sqlite3_errmsg(handle.get())));
            const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(prepared, sqlite3_finalize);
            while (sqlite3_step(statement.get()) == SQLITE_ROW)
                each(statement.get());
        };
        auto text = [](sqlite3_stmt* statement, int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
        };
        if (rc != SQLITE_OK || sqlite3_exec(handle.get(), resource(QStringLiteral("schema.sql")).constData(),
                                            nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(Error::Kind::Usage, rc, QStringLiteral("the embedded schema does not build"));
        for (const QString& table : personalTables())
            query(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)),
                  [&](sqlite3_stmt* row) { result.columns[table] << text(row, 1); });
        query(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'index'"),
              [&](sqlite3_stmt* row) { result.indexes.insert(text(row, 0)); });
        return result;
    }();
    return schema;
}
// A plain SQLite file says so in its first bytes; an encrypted one looks random.
bool isPlainSqlite(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}
} // namespace

// What a file offered for import holds that this program takes: for each personal table
// it has, the columns both it and this program's table have.
struct ClientStores::FileContents {
    QList<QPair<QString, QStringList>> tables;
    QList<LeftOut> leftOut;
    QString name;
};

ClientStores::FileContents ClientStores::inspect(const QString& file, const QString& key) const {
    const ClientError refusal(ClientError::Kind::NotAClient, ClientError::Act::Import,
                              {QFileInfo(file).fileName()});
    const QFileInfo info(file);
    if (info.isFile() && info.size() > kClientFileMaxBytes)
        throw ClientError(ClientError::Kind::FileTooLarge, ClientError::Act::Import,
                          {info.fileName(), QString::number(info.size() / (1024 * 1024)),
                           QString::number(kClientFileMaxBytes / (1024 * 1024))});
    FileContents contents;
    const OwnSchema& own = ownSchema();
    try {
        // Read-only: checking a file leaves its bytes as they were.
        Database source(file, key, Database::Mode::ReadOnly);
        const int version = rows(source, QStringLiteral("PRAGMA user_version"))[0][0].toInt();
        QHash<QString, QString> tables; // lower-case name -> name as stored
        for (const QVariantList& r :
             rows(source, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"))) {
            const QString type = r[0].toString();
            const QString name = r[1].toString();
            if (type == QLatin1String("table")) {
                // A whole data store is no one client; a virtual table reads through code
                // of the file's choosing.
                if (isShared(name) || r[2].toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"),
                                                                           Qt::CaseInsensitive))
                    throw refusal;
                if (personalTables().contains(name, Qt::CaseInsensitive))
                    tables.insert(name.toLower(), name);
                else if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                    contents.leftOut << LeftOut{LeftOut::Kind::Table, name};
            } else if (type == QLatin1String("view")) {
                contents.leftOut << LeftOut{LeftOut::Kind::View, name};
            } else if (type == QLatin1String("trigger")) {
                contents.leftOut << LeftOut{LeftOut::Kind::Trigger, name};
            } else if (type == QLatin1String("index")) {
                if (!own.indexes.contains(name.toLower()) &&
                    !name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive))
                    contents.leftOut << LeftOut{LeftOut::Kind::Index, name};
            }
        }
        // Every personal table the file's version has must be there as a table; one only
        // a later version adds may be missing (it starts empty).
        const QStringList later = schemaversion::tablesAddedAfter(version);
        for (const QString& table : personalTables()) {
            const auto it = tables.constFind(table.toLower());
            if (it == tables.constEnd()) {
                if (later.contains(table, Qt::CaseInsensitive))
                    continue;
                throw refusal;
            }
            const QStringList theirs = tableColumns(source, QStringLiteral("main"), *it);
            QStringList columns;
            for (const QString& c : own.columns.value(table))
                if (theirs.contains(c, Qt::CaseInsensitive))
                    columns << c;
            for (const QString& c : theirs)
                if (!columns.contains(c, Qt::CaseInsensitive))
                    contents.leftOut << LeftOut{LeftOut::Kind::Column, QStringLiteral("%1.%2").arg(table, c)};
            // A name column makes no record without its table's rows; a table none of whose
            // columns is known holds nothing to take.
            if (columns.isEmpty())
                continue;
            // No text larger than a record ever holds: refused before anything is written.
            QStringList over;
            for (const QString& c : columns)
                over << QStringLiteral("length(%1) > ?1").arg(quoted(c));
            if (!rows(source,
                      QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                          .arg(quoted(*it), over.join(QStringLiteral(" OR "))),
                      {kTextCellMaxLength})
                     .isEmpty())
                throw ClientError(ClientError::Kind::TextTooLarge, ClientError::Act::Import,
                                  {info.fileName(), QString::number(kTextCellMaxLength)});
            contents.tables << qMakePair(table, columns);
            if (table.compare(QLatin1String("personinf"), Qt::CaseInsensitive) == 0 &&
                columns.contains(QStringLiteral("name"))) {
                const QList<QVariantList> found =
                    rows(source, QStringLiteral("SELECT name FROM %1 LIMIT 1").arg(quoted(*it)));
                if (!found.isEmpty())
                    contents.name = found[0][0].toString();
            }
        }
    } catch (const Error&) {
        if (key != password_ && QFileInfo(file).size() > 0 && !isPlainSqlite(file))
            throw ClientError(ClientError::Kind::WrongPassword, ClientError::Act::Import,
                              {QFileInfo(file).fileName()});
        throw refusal;
    }
    return contents;
}

QString ClientStores::nameInFile(const QString& file, const QString& transferPassword) {
    return inspect(file, transferPassword.isEmpty() ? password_ : transferPassword).name;
}

ClientEntry ClientStores::importFrom(const QString& file, const QString& givenName,
                                     const QString& transferPassword, QList<LeftOut>* leftOut) {
    const QString key = transferPassword.isEmpty() ? password_ : transferPassword;
    const FileContents contents = inspect(file, key);
    const QString name =
        trimmedName(givenName.isEmpty() ? contents.name : givenName, ClientError::Act::Import);
    requireFreeName(name, ClientError::Act::Import);
    if (!common::makePrivateFolder(clientsFolder()))
        throw ClientError(ClientError::FileStep::MakeFolder, ClientError::Act::Import, {clientsFolder()});
    const QString id = newId();
    const QString part = common::partFileOf(fileOf(id));
    try {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        Database source(file, key, Database::Mode::ReadOnly);
        Database store(part, password_, Database::Mode::CreateIfMissing);
        ActScope act(Error::Act::Import);
        Transaction transaction(store);
        makeEmptyClientStore(store);
        for (const auto& [table, columns] : contents.tables) {
            // Values read and bound one by one: nothing of the file is ever run as SQL here.
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            const QString list = quotedAll(columns).join(QStringLiteral(", "));
            Statement read(source, QStringLiteral("SELECT %1 FROM %2").arg(list, quoted(table)).toUtf8(), 0,
                           nullptr);
            Statement write(store,
                            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, list, marks.join(QStringLiteral(", ")))
                                .toUtf8(),
                            0, nullptr);
            while (read.step()) {
                sqlite3_reset(write.get());
                for (int c = 0; c < columns.size(); ++c)
                    write.bind(c + 1, read.column(c));
                write.step();
            }
        }
        nameRecord(store, QStringLiteral("main"), name);
        transaction.commit();
    } catch (const Error&) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    } catch (...) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
    ClientEntry entry = adoptFinished(part, id, ClientError::Act::Import);
    if (leftOut)
        *leftOut = contents.leftOut;
    return entry;
}

namespace {
// A store and, when a crashed write left one, its journal: the journal belongs to it and
// undoes that write when the store next opens, wherever it is.
bool moveStore(const QString& from, const QString& to) {
    if (!renameFile(from, to))
        return false;
    const QString journal = from + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        renameFile(journal, to + QStringLiteral("-journal"));
    return true;
}

// clients/deleted/<id>-<yyyyMMdd>[-n].dbz; the id is the file's own base name, whatever it
// is (a store copied into the folder by hand keeps the name it was given).
const QRegularExpression& deletedPattern() {
    static const QRegularExpression pattern(QStringLiteral("^(.+)-(\\d{8})(?:-(\\d+))?\\.dbz$"));
    return pattern;
}
} // namespace

void ClientStores::remove(const QString& id) {
    if (id == currentId())
        throw ClientError(ClientError::Kind::Busy, ClientError::Act::Delete);
    const QString file = fileOf(id);
    if (!QFileInfo::exists(file))
        throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Delete);
    const QDir deletedDir(QDir(clientsFolder()).filePath(QString::fromLatin1(kDeletedFolder)));
    if (!common::makePrivateFolder(deletedDir.path()))
        throw ClientError(ClientError::FileStep::MakeFolder, ClientError::Act::Delete, {deletedDir.path()});
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QString target = deletedDir.filePath(QStringLiteral("%1-%2.dbz").arg(id, day));
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = deletedDir.filePath(QStringLiteral("%1-%2-%3.dbz").arg(id, day).arg(n));
    // One rename: the store is either still a client or wholly put aside.
    if (!moveStore(file, target))
        throw ClientError(ClientError::FileStep::MoveStore, ClientError::Act::Delete, {file, target});
    dropFromIndex(id);
}

QList<DeletedClient> ClientStores::deleted() const {
    const QDir dir(QDir(clientsFolder()).filePath(QString::fromLatin1(kDeletedFolder)));
    struct Found {
        DeletedClient client;
        int sequence;
        qint64 movedMs;
    };
    QList<Found> found;
    for (const QString& file : dir.entryList({QStringLiteral("*.dbz")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = deletedPattern().match(file);
        if (!m.hasMatch())
            continue;
        Found f;
        f.client.key = file;
        f.client.deletedOn = QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd"));
        f.sequence = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
        // Moving a file changes its status time, not its contents' time.
        f.movedMs = QFileInfo(dir.filePath(file)).metadataChangeTime().toMSecsSinceEpoch();
        try {
            Database store(dir.filePath(file), password_, Database::Mode::ReadOnly);
            const QList<QVariantList> name = rows(store, kEntrySql);
            if (!name.isEmpty())
                f.client.name = name[0][0].toString();
        } catch (const Error&) {
        }
        found << f;
    }
    // The newest deletion first: by day, then by the moment the file was moved there.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.client.deletedOn != b.client.deletedOn)
            return a.client.deletedOn > b.client.deletedOn;
        if (a.movedMs != b.movedMs)
            return a.movedMs > b.movedMs;
        return a.sequence > b.sequence;
    });
    QList<DeletedClient> result;
    for (const Found& f : found)
        result << f.client;
    return result;
}

ClientEntry ClientStores::restore(const QString& key) {
    const QDir dir(QDir(clientsFolder()).filePath(QString::fromLatin1(kDeletedFolder)));
    const QRegularExpressionMatch m = deletedPattern().match(key);
    if (!m.hasMatch() || key.contains(QLatin1Char('/')) || !dir.exists(key))
        throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Restore);
    QString id = m.captured(1);
    if (QFileInfo::exists(fileOf(id)))
        id = newId();
    QString name;
    {
        Database store(dir.filePath(key), password_, Database::Mode::ReadOnly);
        const QList<QVariantList> found = rows(store, kEntrySql);
        if (!found.isEmpty())
            name = found[0][0].toString();
    }
    requireFreeName(name, ClientError::Act::Restore);
    if (!moveStore(dir.filePath(key), fileOf(id)))
        throw ClientError(ClientError::FileStep::MoveStore, ClientError::Act::Restore, {dir.filePath(key)});
    const QFileInfo info(fileOf(id));
    ClientEntry entry = readEntry(id);
    writeIndex(entry, info.size(), modifiedMs(info));
    return entry;
}

} // namespace store
