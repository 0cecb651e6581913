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

QString trimmedName(const QString& name, ClientError::Act act) {
    const QString n = name.simplified();
    if (n.isEmpty())
        throw ClientError(ClientError::Kind::EmptyName, act);
    return n;
}

} // namespace

QStringList ClientStores::sharedTables() {
    return {QString::fromLatin1(schema::kFoods), QString::fromLatin1(schema::kFoodKinds),
            QString::fromLatin1(schema::kAppraisals), QString::fromLatin1(kIndex)};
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
                            "week INTEGER, due TEXT, size INTEGER, modified INTEGER)")
                 .arg(indexTable()));
}

void ClientStores::writeIndex(const ClientEntry& e, qint64 size, qint64 modified) {
    try {
        ensureIndex();
        run(db_,
            QStringLiteral("INSERT OR REPLACE INTO %1 (id, name, stage, week, due, size, modified) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)")
                .arg(indexTable()),
            {e.id, e.name, e.stage, e.pregnancyWeek, e.dueDate, size, modified});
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

ClientEntry ClientStores::readEntry(const QString& id) {
    ClientEntry entry;
    entry.id = id;
    const QString sql = QStringLiteral("SELECT name, csjd, yq_week, ycq FROM main.personinf LIMIT 1");
    QList<QVariantList> found;
    if (id == currentId()) {
        found = rows(db_, sql);
    } else {
        Database store(fileOf(id), password_);
        found = rows(store, sql);
    }
    if (!found.isEmpty()) {
        entry.name = found[0][0].toString();
        entry.stage = found[0][1].toString();
        entry.pregnancyWeek = found[0][2].toInt();
        entry.dueDate = found[0][3].toString();
    }
    entry.lastChanged = QFileInfo(fileOf(id)).lastModified().date();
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
    };
    QHash<QString, Indexed> index;
    try {
        ensureIndex();
        for (const QVariantList& r :
             rows(db_, QStringLiteral("SELECT id, name, stage, week, due, size, modified FROM %1")
                           .arg(indexTable()))) {
            ClientEntry e;
            e.id = r[0].toString();
            e.name = r[1].toString();
            e.stage = r[2].toString();
            e.pregnancyWeek = r[3].toInt();
            e.dueDate = r[4].toString();
            index.insert(e.id, {e, r[5].toLongLong(), r[6].toLongLong()});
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

void ClientStores::buildStore(const QString& file, const QString& name, bool keepCurrentRecord) {
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    {
        Database store(file, password_, Database::Mode::CreateIfMissing);
        Transaction transaction(store);
        store.exec(QString::fromUtf8(resource(QStringLiteral("schema.sql"))));
        schemaversion::stamp(store); // made by this program: no upgrade when it first opens
        for (const QString& table : schemaTables())
            if (isShared(table))
                store.exec(QStringLiteral("DROP TABLE %1;").arg(table));
        if (keepCurrentRecord) {
            transaction.commit();
            // The default client's record as it stands, table by table.
            run(store, QStringLiteral("ATTACH DATABASE ? AS source KEY ?"),
                {sharedPath_, password_.toUtf8()});
            Transaction copy(store);
            for (const QString& table : personalTables())
                run(store, QStringLiteral("INSERT INTO main.%1 SELECT * FROM source.%1").arg(table));
            copy.commit();
            run(store, QStringLiteral("DETACH DATABASE source"));
        } else {
            // The fixed rows every record starts with.
            for (const QString& table : personalTables()) {
                const QString tsv = QStringLiteral("%1.tsv").arg(table.toLower());
                if (QFile::exists(QStringLiteral(":/store/") + tsv))
                    insertRows(store, table, parseTsv(resource(tsv), tsv));
            }
            transaction.commit();
        }
        Transaction naming(store);
        run(store, QStringLiteral("UPDATE personinf SET name = ?"), {name});
        if (rows(store, QStringLiteral("SELECT count(*) FROM personinf"))[0][0].toInt() == 0)
            run(store, QStringLiteral("INSERT INTO personinf (name) VALUES (?)"), {name});
        naming.commit();
    }
}

ClientEntry ClientStores::create(const QString& rawName, bool keepCurrentRecord) {
    const QString name = trimmedName(rawName, ClientError::Act::Create);
    requireFreeName(name, ClientError::Act::Create);
    if (!common::makePrivateFolder(clientsFolder()))
        throw ClientError(ClientError::FileStep::MakeFolder, ClientError::Act::Create, {clientsFolder()});
    const QString id = newId();
    const QString part = common::partFileOf(fileOf(id));
    try {
        buildStore(part, name, keepCurrentRecord);
    } catch (...) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
    return adoptFinished(part, id, ClientError::Act::Create);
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
    } else {
        if (!QFileInfo::exists(fileOf(id)))
            throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Open);
        db_.switchTo(fileOf(id), sharedPath_);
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
    const QString key = transferPassword.isEmpty() ? password_ : transferPassword;
    if (id == currentId()) {
        db_.copyUnderKey(file, "main", key);
    } else {
        Database store(fileOf(id), password_);
        store.copyUnderKey(file, "main", key);
    }
}

namespace {
// A plain SQLite file says so in its first bytes; an encrypted one looks random.
bool isPlainSqlite(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}
} // namespace

void ClientStores::checkClientStore(const QString& file, const QString& key) const {
    const ClientError refusal(ClientError::Kind::NotAClient, ClientError::Act::Import,
                              {QFileInfo(file).fileName()});
    QSet<QString> tables;
    try {
        Database store(file, key);
        for (const QVariantList& r :
             rows(store, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            tables.insert(r[0].toString().toLower());
    } catch (const Error&) {
        if (key != password_ && QFileInfo(file).size() > 0 && !isPlainSqlite(file))
            throw ClientError(ClientError::Kind::WrongPassword, ClientError::Act::Import,
                              {QFileInfo(file).fileName()});
        throw refusal;
    }
    QSet<QString> expected;
    for (const QString& t : personalTables())
        expected.insert(t.toLower());
    // Every personal table, and nothing else: a whole data store (with the food table)
    // or some other program's file is not a client.
    if (tables != expected)
        throw refusal;
}

QString ClientStores::nameInFile(const QString& file, const QString& transferPassword) {
    const QString key = transferPassword.isEmpty() ? password_ : transferPassword;
    checkClientStore(file, key);
    Database store(file, key);
    const QList<QVariantList> found = rows(store, QStringLiteral("SELECT name FROM personinf LIMIT 1"));
    return found.isEmpty() ? QString() : found[0][0].toString();
}

ClientEntry ClientStores::importFrom(const QString& file, const QString& givenName,
                                     const QString& transferPassword) {
    const QString inFile = nameInFile(file, transferPassword);
    const QString name = trimmedName(givenName.isEmpty() ? inFile : givenName, ClientError::Act::Import);
    requireFreeName(name, ClientError::Act::Import);
    if (!common::makePrivateFolder(clientsFolder()))
        throw ClientError(ClientError::FileStep::MakeFolder, ClientError::Act::Import, {clientsFolder()});
    const QString id = newId();
    const QString part = common::partFileOf(fileOf(id));
    try {
        {
            Database source(file, transferPassword.isEmpty() ? password_ : transferPassword);
            source.copyUnderKey(part, "main", password_); // hers under this folder's key
        }
        if (name != inFile) {
            Database store(part, password_);
            run(store, QStringLiteral("UPDATE personinf SET name = ?"), {name});
        }
    } catch (...) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        throw;
    }
    return adoptFinished(part, id, ClientError::Act::Import);
}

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
    if (!renameFile(file, target))
        throw ClientError(ClientError::FileStep::MoveStore, ClientError::Act::Delete, {file, target});
    dropFromIndex(id);
}

QList<DeletedClient> ClientStores::deleted() const {
    const QDir dir(QDir(clientsFolder()).filePath(QString::fromLatin1(kDeletedFolder)));
    static const QRegularExpression pattern(QStringLiteral("^([0-9a-f]+)-(\\d{8})(?:-\\d+)?\\.dbz$"));
    QList<DeletedClient> result;
    for (const QString& file : dir.entryList({QStringLiteral("*.dbz")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = pattern.match(file);
        if (!m.hasMatch())
            continue;
        DeletedClient d;
        d.key = file;
        d.deletedOn = QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd"));
        try {
            Database store(dir.filePath(file), password_);
            const QList<QVariantList> found =
                rows(store, QStringLiteral("SELECT name FROM personinf LIMIT 1"));
            if (!found.isEmpty())
                d.name = found[0][0].toString();
        } catch (const Error&) {
        }
        result << d;
    }
    return result;
}

ClientEntry ClientStores::restore(const QString& key) {
    const QDir dir(QDir(clientsFolder()).filePath(QString::fromLatin1(kDeletedFolder)));
    static const QRegularExpression pattern(QStringLiteral("^([0-9a-f]+)-\\d{8}(?:-\\d+)?\\.dbz$"));
    const QRegularExpressionMatch m = pattern.match(key);
    if (!m.hasMatch() || !dir.exists(key))
        throw ClientError(ClientError::Kind::Unknown, ClientError::Act::Restore);
    QString id = m.captured(1);
    if (QFileInfo::exists(fileOf(id)))
        id = newId();
    QString name;
    {
        Database store(dir.filePath(key), password_);
        const QList<QVariantList> found = rows(store, QStringLiteral("SELECT name FROM personinf LIMIT 1"));
        if (!found.isEmpty())
            name = found[0][0].toString();
    }
    requireFreeName(name, ClientError::Act::Restore);
    if (!renameFile(dir.filePath(key), fileOf(id)))
        throw ClientError(ClientError::FileStep::MoveStore, ClientError::Act::Restore, {dir.filePath(key)});
    const QFileInfo info(fileOf(id));
    ClientEntry entry = readEntry(id);
    writeIndex(entry, info.size(), modifiedMs(info));
    return entry;
}

} // namespace store
