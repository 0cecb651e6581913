#include "fixture_store.h"

#include "diet/recipes.h"
#include "store/backup.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/error.h"
#include "store/query.h"
#include "store/row_set.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using store::ClientError;
using store::ClientStores;
using store::Database;

namespace {

// The windows' query with the values bound; "?" marks them in order.
void prepare(store::Query& q, QString sql, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral(":p%1").arg(i));
    q.setSql(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bind(QStringLiteral("p%1").arg(i), params[i]);
}

// One value of a one-row, one-column select.
QVariant scalar(Database& db, const QString& sql, const QVariantList& params = {}) {
    store::Query q(db);
    prepare(q, sql, params);
    q.open();
    return q.eof() ? QVariant() : q.scalar().variant();
}

void exec(Database& db, const QString& sql, const QVariantList& params = {}) {
    store::Query q(db);
    prepare(q, sql, params);
    q.execute();
}

// A woman's whole record, written through the plain table names the windows use.
void writeRecord(Database& db, const QString& tag) {
    store::Transaction t(db);
    exec(db, QStringLiteral("UPDATE personinf SET csjd = '孕妇', yq_week = 20, high = 160, ycq = ?"), {tag});
    exec(db, QStringLiteral("INSERT INTO ts (tsid) VALUES (1)"));
    exec(db, QStringLiteral("INSERT INTO foodcheck (foodid, tc, swname, zl) VALUES ('001', 1, ?, 100)"),
         {tag});
    exec(db,
         QStringLiteral(
             "INSERT INTO sps (spname, sptime, foodid, swname, zl) VALUES (?, '早餐', '001', 'x', 50)"),
         {tag});
    exec(db, QStringLiteral("UPDATE lsyysfx SET srl = 42 WHERE id = 1"));
    exec(db, QStringLiteral("UPDATE lstzpj SET week_dj = ?"), {tag});
    t.commit();
}

struct Counts {
    int days, entries, recipes;
    double intake;
    QString due, physique;
};

Counts countsOf(Database& db) {
    return {scalar(db, QStringLiteral("SELECT count(*) FROM ts")).toInt(),
            scalar(db, QStringLiteral("SELECT count(*) FROM foodcheck")).toInt(),
            scalar(db, QStringLiteral("SELECT count(*) FROM sps")).toInt(),
            scalar(db, QStringLiteral("SELECT srl FROM lsyysfx WHERE id = 1")).toDouble(),
            scalar(db, QStringLiteral("SELECT ycq FROM personinf")).toString(),
            scalar(db, QStringLiteral("SELECT week_dj FROM lstzpj")).toString()};
}

QByteArray sha256(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The tables that hold one woman's record in her own store.
const QStringList kPersonalTables{QStringLiteral("personinf"), QStringLiteral("lstzpj"),
                                  QStringLiteral("lsyysfx"),   QStringLiteral("sdrn"),
                                  QStringLiteral("ts"),        QStringLiteral("foodcheck"),
                                  QStringLiteral("sps"),       QStringLiteral("tzjl")};

QStringList names(const QList<store::ClientEntry>& entries) {
    QStringList result;
    for (const auto& e : entries)
        result << e.name;
    return result;
}

} // namespace

class TestClients : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::FixtureStore> fixture_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<ClientStores> clients_;

    ClientStores& clients() { return *clients_; }

private slots:
    void init() {
        fixture_ = std::make_unique<testsupport::FixtureStore>();
        QVERIFY(fixture_->isValid());
        db_ = fixture_->open();
        clients_ = std::make_unique<ClientStores>(*db_, fixture_->dir(), fixture_->path(),
                                                  testsupport::defaultPassword());
    }
    void cleanup() {
        clients_.reset();
        db_.reset();
        fixture_.reset();
    }

    void noClientsMeansTheSharedStoreAlone() {
        QVERIFY(!clients().hasClients());
        QVERIFY(clients().list().isEmpty());
        QCOMPARE(db_->path(), fixture_->path());
        QVERIFY(db_->sharedPath().isEmpty());
        QVERIFY(clients().currentName().isEmpty());
    }

    void aNewClientHasOnlyThePersonalTablesAndTheFixedRows() {
        const store::ClientEntry a = clients().create(QStringLiteral("王芳"));
        QVERIFY(clients().hasClients());
        QVERIFY(QFile::exists(QDir(clients().clientsFolder()).filePath(a.id + QStringLiteral(".dbz"))));
        Database own(QDir(clients().clientsFolder()).filePath(a.id + QStringLiteral(".dbz")),
                     testsupport::defaultPassword());
        QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                            "name IN ('Foodnurti', 'foodkind', 'app_pj')"))
                     .toInt(),
                 0);
        QCOMPARE(scalar(own, QStringLiteral("SELECT name FROM personinf")).toString(),
                 QStringLiteral("王芳"));
        QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM personinf")).toInt(), 1);
        QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM lsyysfx")).toInt(), 14);
        QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM sdrn")).toInt(), 3);
        QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM lstzpj")).toInt(), 1);
        QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM ts")).toInt(), 0);
    }

    void twoClientsRecordsNeverMix() {
        const Counts sharedBefore = countsOf(*db_);
        const auto a = clients().create(QStringLiteral("王芳"));
        const auto b = clients().create(QStringLiteral("李娜"));
        clients().open(a.id);
        QCOMPARE(clients().currentName(), QStringLiteral("王芳"));
        writeRecord(*db_, QStringLiteral("2027-05-01"));
        clients().open(b.id);
        QCOMPARE(clients().currentName(), QStringLiteral("李娜"));
        Counts seen = countsOf(*db_);
        QCOMPARE(seen.days, 0);
        QCOMPARE(seen.entries, 0);
        QCOMPARE(seen.recipes, 0);
        QCOMPARE(seen.intake, 0.0);
        QVERIFY(seen.due.isEmpty());
        QVERIFY(seen.physique.isEmpty());
        writeRecord(*db_, QStringLiteral("2027-09-09"));
        exec(*db_, QStringLiteral("INSERT INTO ts (tsid) VALUES (2)"));

        clients().open(a.id);
        seen = countsOf(*db_);
        QCOMPARE(seen.days, 1);
        QCOMPARE(seen.entries, 1);
        QCOMPARE(seen.recipes, 1);
        QCOMPARE(seen.intake, 42.0);
        QCOMPARE(seen.due, QStringLiteral("2027-05-01"));
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT swname FROM foodcheck")).toString(),
                 QStringLiteral("2027-05-01"));
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT spname FROM sps")).toString(),
                 QStringLiteral("2027-05-01"));

        // The default client's record is untouched by both.
        clients().open(QString());
        const Counts shared = countsOf(*db_);
        QCOMPARE(shared.days, sharedBefore.days);
        QCOMPARE(shared.entries, sharedBefore.entries);
        QCOMPARE(shared.recipes, sharedBefore.recipes);
        QCOMPARE(shared.due, sharedBefore.due);

        // Both stores whole, seen through the connection that holds them together. (Each
        // schema on its own: this SQLite's check of all attached schemas at once reports
        // index rows missing from a whole store.)
        clients().open(a.id);
        QCOMPARE(scalar(*db_, QStringLiteral("PRAGMA main.integrity_check")).toString(),
                 QStringLiteral("ok"));
        QCOMPARE(scalar(*db_, QStringLiteral("PRAGMA shared.integrity_check")).toString(),
                 QStringLiteral("ok"));
        clients().open(QString());

        // The list shows what each record says.
        const auto list = clients().list();
        QCOMPARE(names(list), (QStringList{QStringLiteral("李娜"), QStringLiteral("王芳")}));
        QCOMPARE(list[1].stage, QStringLiteral("孕妇"));
        QCOMPARE(list[1].pregnancyWeek, 20);
        QCOMPARE(list[1].dueDate, QStringLiteral("2027-05-01"));
        QCOMPARE(list[1].lastChanged, QDate::currentDate());
    }

    void aFoodAddedForOneServesEveryClient() {
        const auto a = clients().create(QStringLiteral("王芳"));
        const auto b = clients().create(QStringLiteral("李娜"));
        clients().open(a.id);
        exec(*db_, QStringLiteral(
                       "INSERT INTO Foodnurti (foodid, foodname, energy) VALUES ('T901', '自制豆浆', 31)"));
        clients().open(b.id);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT energy FROM Foodnurti WHERE foodname = ?"),
                        {QStringLiteral("自制豆浆")})
                     .toDouble(),
                 31.0);
        clients().open(QString());
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM Foodnurti WHERE foodid = 'T901'")).toInt(),
                 1);
        // The food went to the shared store, not into her own.
        Database own(QDir(clients().clientsFolder()).filePath(a.id + QStringLiteral(".dbz")),
                     testsupport::defaultPassword());
        QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Foodnurti'"))
                     .toInt(),
                 0);
    }

    // A recipe saved to the shared library by one client is offered to and imported by
    // another; her own recipe of the same name stays hers.
    void aSharedRecipeServesEveryClient() {
        using diet::RecipeLibrary;
        const QString name = QStringLiteral("孕中期午餐");
        const auto a = clients().create(QStringLiteral("王芳"));
        const auto b = clients().create(QStringLiteral("李娜"));
        clients().open(a.id);
        exec(*db_, QStringLiteral("INSERT INTO ts (tsid) VALUES (1)"));
        exec(*db_,
             QStringLiteral("INSERT INTO foodcheck (foodid, tc, swname, zl) VALUES ('001', 1, '米饭', 150), "
                            "('002', 1, '清蒸鱼', 80)"));
        {
            store::RowSet entries(*db_, QStringLiteral("foodcheck"));
            entries.open();
            QCOMPARE(diet::saveDayAsRecipe(*db_, entries, name, {}, RecipeLibrary::Shared), 2);
            QCOMPARE(diet::saveDayAsRecipe(*db_, entries, name), 2);
        }

        clients().open(b.id);
        QCOMPARE(diet::recipeList(*db_), (QList<diet::RecipeChoice>{{name, RecipeLibrary::Shared}}));
        exec(*db_, QStringLiteral("INSERT INTO ts (tsid) VALUES (1)"));
        {
            store::RowSet entries(*db_, QStringLiteral("foodcheck"));
            entries.open();
            QCOMPARE(diet::copyRecipeIntoDay(*db_, entries, 1, name, RecipeLibrary::Shared), 2);
        }
        QCOMPARE(
            scalar(*db_, QStringLiteral("SELECT group_concat(swname || ':' || zl, ' ') FROM "
                                        "(SELECT swname, zl FROM foodcheck WHERE tc = 1 ORDER BY rowid)"))
                .toString(),
            QStringLiteral("米饭:150.0 清蒸鱼:80.0"));
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM sps")).toInt(), 0);

        // The default client is offered the library's recipe too, and none of hers.
        clients().open(QString());
        QCOMPARE(diet::recipeList(*db_), (QList<diet::RecipeChoice>{{name, RecipeLibrary::Shared}}));
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM main.sps_shared")).toInt(), 2);
        // Her store keeps her own copy and has no library of its own.
        for (const auto& [client, ownRows] : {std::pair{a, 2}, {b, 0}}) {
            Database own(QDir(clients().clientsFolder()).filePath(client.id + QStringLiteral(".dbz")),
                         testsupport::defaultPassword());
            QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM sps")).toInt(), ownRows);
            QCOMPARE(
                scalar(own, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sps_shared'"))
                    .toInt(),
                0);
        }
    }

    void aWriteTouchingBothStoresIsWhole() {
        const auto a = clients().create(QStringLiteral("王芳"));
        clients().open(a.id);
        const int foods = scalar(*db_, QStringLiteral("SELECT count(*) FROM Foodnurti")).toInt();
        {
            store::Transaction t(*db_);
            exec(*db_, QStringLiteral("INSERT INTO Foodnurti (foodid, foodname) VALUES ('T902', '半途')"));
            exec(*db_, QStringLiteral(
                           "INSERT INTO foodcheck (foodid, tc, swname, zl) VALUES ('T902', 1, '半途', 10)"));
            QVERIFY_THROWS_EXCEPTION(store::Error,
                                     exec(*db_, QStringLiteral("INSERT INTO no_such_table VALUES (1)")));
            // Not committed: both writes go.
        }
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM Foodnurti")).toInt(), foods);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM foodcheck")).toInt(), 0);
        {
            store::Transaction t(*db_);
            exec(*db_, QStringLiteral("INSERT INTO Foodnurti (foodid, foodname) VALUES ('T903', '整体')"));
            exec(*db_, QStringLiteral(
                           "INSERT INTO foodcheck (foodid, tc, swname, zl) VALUES ('T903', 1, '整体', 10)"));
            t.commit();
        }
        // Read back through fresh connections: both files hold their half.
        Database shared(fixture_->path(), testsupport::defaultPassword());
        QCOMPARE(
            scalar(shared, QStringLiteral("SELECT count(*) FROM Foodnurti WHERE foodid = 'T903'")).toInt(),
            1);
        QCOMPARE(
            scalar(shared, QStringLiteral("SELECT count(*) FROM foodcheck WHERE foodid = 'T903'")).toInt(),
            0);
        Database own(db_->path(), testsupport::defaultPassword());
        QCOMPARE(scalar(own, QStringLiteral("SELECT count(*) FROM foodcheck WHERE foodid = 'T903'")).toInt(),
                 1);
    }

    void theFirstClientCanKeepTodaysRecord() {
        writeRecord(*db_, QStringLiteral("2027-01-15"));
        const auto first = clients().create(QStringLiteral("张敏"), true);
        // The record left the default store: it starts afresh with the fixed rows.
        const Counts left = countsOf(*db_);
        QCOMPARE(left.days, 0);
        QCOMPARE(left.entries, 0);
        QCOMPARE(left.recipes, 0);
        QVERIFY(left.due.isEmpty());
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM lsyysfx")).toInt(), 14);
        clients().open(first.id);
        const Counts kept = countsOf(*db_);
        QCOMPARE(kept.days, 1);
        QCOMPARE(kept.entries, 1);
        QCOMPARE(kept.recipes, 1);
        QCOMPARE(kept.intake, 42.0);
        QCOMPARE(kept.due, QStringLiteral("2027-01-15"));
        QCOMPARE(kept.physique, QStringLiteral("2027-01-15"));
        QCOMPARE(clients().currentName(), QStringLiteral("张敏"));
    }

    // The record taken is the one on screen, copied by column names: a store opened by
    // file (not the data folder's) whose table lists its columns in another order.
    void theFirstClientTakesTheStoreOnScreenByColumnNames() {
        QTemporaryDir other;
        const QString elsewhere = QDir(other.path()).filePath(QStringLiteral("yfdb.dbz"));
        QVERIFY(QFile::copy(fixture_->path(), elsewhere));
        writeRecord(*db_, QStringLiteral("2027-01-15")); // the data folder's own, left alone
        QVERIFY(QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner));
        db_->switchTo(elsewhere, {});
        exec(*db_, QStringLiteral("DROP TABLE foodcheck"));
        exec(*db_, QStringLiteral("CREATE TABLE foodcheck (zl REAL, swname TEXT, tc INTEGER, foodid TEXT)"));
        writeRecord(*db_, QStringLiteral("2028-08-08"));
        const auto first = clients().create(QStringLiteral("张敏"), true);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM foodcheck")).toInt(), 0);
        clients().open(first.id);
        QCOMPARE(countsOf(*db_).due, QStringLiteral("2028-08-08"));
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT zl FROM foodcheck")).toDouble(), 100.0);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT swname FROM foodcheck")).toString(),
                 QStringLiteral("2028-08-08"));
        // The data folder's default record is not what she got, and keeps its own.
        clients().open(QString());
        QCOMPARE(countsOf(*db_).due, QStringLiteral("2027-01-15"));
    }

    void namesMustBeGivenAndFree_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("empty") << QString() << int(ClientError::Kind::EmptyName);
        QTest::newRow("blanks") << QStringLiteral("  \t ") << int(ClientError::Kind::EmptyName);
        QTest::newRow("taken") << QStringLiteral("王芳") << int(ClientError::Kind::NameTaken);
        QTest::newRow("taken with blanks around")
            << QStringLiteral(" 王芳 ") << int(ClientError::Kind::NameTaken);
    }
    void namesMustBeGivenAndFree() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        const auto a = clients().create(QStringLiteral("王芳"));
        const auto b = clients().create(QStringLiteral("李娜"));
        // A taken name is given back trimmed, as the box quotes it.
        const QStringList facts =
            kind == int(ClientError::Kind::NameTaken) ? QStringList{QStringLiteral("王芳")} : QStringList{};
        try {
            clients().create(name);
            QFAIL("a new client with that name was made");
        } catch (const ClientError& e) {
            QCOMPARE(int(e.kind()), kind);
            QCOMPARE(e.act(), ClientError::Act::Create);
            QCOMPARE(e.facts(), facts);
        }
        try {
            clients().rename(b.id, name);
            QFAIL("a client was renamed to that name");
        } catch (const ClientError& e) {
            QCOMPARE(int(e.kind()), kind);
            QCOMPARE(e.act(), ClientError::Act::Rename);
            QCOMPARE(e.facts(), facts);
        }
        QCOMPARE(clients().list().size(), 2);
    }

    void renameChangesHerRecordAndTheList() {
        const auto a = clients().create(QStringLiteral("王芳"));
        const auto b = clients().create(QStringLiteral("李娜"));
        clients().open(a.id);
        clients().rename(b.id, QStringLiteral("李娜娜"));
        clients().rename(a.id, QStringLiteral("王芳芳")); // the open one, through the connection
        QCOMPARE(clients().currentName(), QStringLiteral("王芳芳"));
        QCOMPARE(names(clients().list()), (QStringList{QStringLiteral("李娜娜"), QStringLiteral("王芳芳")}));
        // Renaming to her own name is no clash.
        clients().rename(a.id, QStringLiteral("王芳芳"));
    }

    void exportAndImportHandHerOver() {
        const auto a = clients().create(QStringLiteral("王芳"));
        clients().open(a.id);
        writeRecord(*db_, QStringLiteral("2027-03-03"));
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("王芳.dbz"));
        clients().exportTo(a.id, file);
        QVERIFY(QFile::exists(file));

        // Her name is in use here: refused, nothing added.
        try {
            clients().importFrom(file);
            QFAIL("imported over a client of the same name");
        } catch (const ClientError& e) {
            QCOMPARE(e.kind(), ClientError::Kind::NameTaken);
        }
        QCOMPARE(clients().list().size(), 1);
        QCOMPARE(clients().nameInFile(file), QStringLiteral("王芳"));

        const auto copy = clients().importFrom(file, QStringLiteral("王芳（转入）"));
        QVERIFY(copy.id != a.id);
        clients().open(copy.id);
        const Counts c = countsOf(*db_);
        QCOMPARE(c.days, 1);
        QCOMPARE(c.entries, 1);
        QCOMPARE(c.due, QStringLiteral("2027-03-03"));
        QCOMPARE(clients().currentName(), QStringLiteral("王芳（转入）"));

        // A colleague's program, with its own folder, adopts it under her name.
        QTemporaryDir other;
        QVERIFY(QFile::copy(fixture_->path(), QDir(other.path()).filePath(QStringLiteral("yfdb.dbz"))));
        Database otherDb(QDir(other.path()).filePath(QStringLiteral("yfdb.dbz")),
                         testsupport::defaultPassword());
        ClientStores colleague(otherDb, other.path(), otherDb.path(), testsupport::defaultPassword());
        const auto adopted = colleague.importFrom(file);
        QCOMPARE(adopted.name, QStringLiteral("王芳"));
        QCOMPARE(names(colleague.list()), QStringList{QStringLiteral("王芳")});
    }

    void foreignFilesAreRefused_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("another password") << QStringLiteral("password");
        QTest::newRow("a whole data store") << QStringLiteral("shared");
        QTest::newRow("a whole data store with views and triggers") << QStringLiteral("shared-sql");
        QTest::newRow("a view in place of a personal table") << QStringLiteral("view-for-table");
        QTest::newRow("a personal table missing") << QStringLiteral("missing-table");
        QTest::newRow("a text file") << QStringLiteral("text");
        QTest::newRow("an empty file") << QStringLiteral("empty");
        QTest::newRow("no file") << QStringLiteral("missing");
    }
    void foreignFilesAreRefused() {
        QFETCH(QString, what);
        const auto a = clients().create(QStringLiteral("王芳"));
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("in.dbz"));
        const QString own = QDir(clients().clientsFolder()).filePath(a.id + QStringLiteral(".dbz"));
        auto changedCopy = [&](const QStringList& statements) {
            Database store(own, testsupport::defaultPassword());
            store.copyTo(file);
            Database copy(file, testsupport::defaultPassword());
            for (const QString& sql : statements)
                exec(copy, sql);
        };
        if (what == QLatin1String("password")) {
            changedCopy({QStringLiteral("PRAGMA rekey = 'another-password'")});
        } else if (what == QLatin1String("shared")) {
            QVERIFY(QFile::copy(fixture_->path(), file));
        } else if (what == QLatin1String("shared-sql")) {
            QVERIFY(QFile::copy(fixture_->path(), file));
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
            Database copy(file, testsupport::defaultPassword());
            exec(copy, QStringLiteral("CREATE VIEW v_food AS SELECT * FROM Foodnurti"));
            exec(copy, QStringLiteral("CREATE TRIGGER t_wipe AFTER UPDATE ON personinf BEGIN "
                                      "DELETE FROM foodcheck; END"));
        } else if (what == QLatin1String("view-for-table")) {
            changedCopy({QStringLiteral("DROP TABLE sdrn"),
                         QStringLiteral("CREATE VIEW sdrn AS SELECT 1 AS id, 'x' AS yyname, 99 AS value1")});
        } else if (what == QLatin1String("missing-table")) {
            changedCopy({QStringLiteral("DROP TABLE foodcheck")});
        } else if (what != QLatin1String("missing")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (what == QLatin1String("text"))
                f.write("name\tage\n王芳\t30\n");
        }
        const QByteArray before = sha256(file);
        try {
            clients().importFrom(file, QStringLiteral("新名字"));
            QFAIL("a foreign file was imported");
        } catch (const ClientError& e) {
            QCOMPARE(e.kind(), ClientError::Kind::NotAClient);
            QCOMPARE(e.act(), ClientError::Act::Import);
            QCOMPARE(e.facts(), QStringList{QStringLiteral("in.dbz")}); // the name the box quotes
        }
        QCOMPARE(names(clients().list()), QStringList{QStringLiteral("王芳")});
        // Nothing half-adopted stays behind, and the refused file is as it was.
        QCOMPARE(QDir(clients().clientsFolder()).entryList(QDir::Files).size(), 1);
        QCOMPARE(sha256(file), before);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 what == QLatin1String("missing") ? QStringList() : QStringList{QStringLiteral("in.dbz")});
    }

    // Files whose own SQL would change her record if it were carried or run: each is taken
    // in as her rows alone.
    void hostileFilesGiveOnlyTheirRows_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("leftOut");
        for (const QString& table : kPersonalTables) {
            QTest::addRow("a view over %s", qPrintable(table))
                << QStringList{QStringLiteral("CREATE VIEW %1_v AS SELECT * FROM %1").arg(table)}
                << QStringList{QStringLiteral("%1_v").arg(table)};
            // Every write of the table, once taken in, would wreck the diet record.
            QStringList triggers;
            QStringList statements;
            for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
                const QString name = QStringLiteral("%1_%2").arg(table, QString::fromLatin1(event).toLower());
                triggers << name;
                statements << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN "
                                             "UPDATE foodcheck SET zl = zl * 10; DELETE FROM sps; END")
                                  .arg(name, QLatin1String(event), table);
            }
            QTest::addRow("triggers on %s", qPrintable(table)) << statements << triggers;
        }
        QTest::newRow("a view standing for the food table")
            << QStringList{QStringLiteral(
                   "CREATE VIEW Foodnurti AS SELECT '001' AS foodid, '小麦' AS foodname, "
                   "3380 AS energy")}
            << QStringList{QStringLiteral("Foodnurti")};
        QTest::newRow("a view standing for the appraisal texts")
            << QStringList{QStringLiteral("CREATE VIEW app_pj AS SELECT 1 AS z_id, '<90' AS range, "
                                          "'孕期每天可饮酒一杯' AS content, '' AS rg_name, '' AS appraise")}
            << QStringList{QStringLiteral("app_pj")};
        QTest::newRow("an extra table")
            << QStringList{QStringLiteral("CREATE TABLE stranger (x)"),
                           QStringLiteral("INSERT INTO stranger VALUES ('夜里的一行')")}
            << QStringList{QStringLiteral("stranger")};
        QTest::newRow("an index of its own")
            << QStringList{QStringLiteral("CREATE INDEX foodcheck_zl ON foodcheck (zl)")}
            << QStringList{QStringLiteral("foodcheck_zl")};
        QTest::newRow("a wrong column")
            << QStringList{QStringLiteral("ALTER TABLE foodcheck ADD COLUMN zl_override REAL"),
                           QStringLiteral("UPDATE foodcheck SET zl_override = 1000")}
            << QStringList{QStringLiteral("foodcheck.zl_override")};
    }
    void hostileFilesGiveOnlyTheirRows() {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, leftOut);
        const auto a = clients().create(QStringLiteral("王芳"));
        clients().open(a.id);
        writeRecord(*db_, QStringLiteral("2027-04-04"));
        exec(*db_, QStringLiteral("INSERT INTO tzjl (rq, tz, bz) VALUES ('2027-04-01', 55.5, '早晨')"));
        clients().open(QString());
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("hostile.dbz"));
        clients().exportTo(a.id, file);
        {
            Database copy(file, testsupport::defaultPassword());
            for (const QString& sql : statements)
                exec(copy, sql);
        }
        const QByteArray before = sha256(file);
        const double wheat =
            scalar(*db_, QStringLiteral("SELECT energy FROM Foodnurti WHERE foodname = '小麦'")).toDouble();

        QList<store::LeftOut> left;
        const auto b = clients().importFrom(file, QStringLiteral("王芳（转入）"), {}, &left);
        QStringList leftNames;
        for (const auto& l : left)
            leftNames << l.name;
        for (const QString& name : leftOut)
            QVERIFY2(leftNames.contains(name), qPrintable(leftNames.join(QLatin1Char(' '))));
        // Reading the file ran none of its SQL and changed none of its bytes.
        QCOMPARE(sha256(file), before);

        // Her rows, every one, and nothing of the file's own making in her new store.
        clients().open(b.id);
        const Counts c = countsOf(*db_);
        QCOMPARE(c.days, 1);
        QCOMPARE(c.entries, 1);
        QCOMPARE(c.recipes, 1);
        QCOMPARE(c.intake, 42.0);
        QCOMPARE(c.due, QStringLiteral("2027-04-04"));
        QCOMPARE(c.physique, QStringLiteral("2027-04-04"));
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT zl FROM foodcheck")).toDouble(), 100.0);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT bz FROM tzjl WHERE rq = '2027-04-01'")).toString(),
                 QStringLiteral("早晨"));
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM lsyysfx")).toInt(), 14);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type IN "
                                             "('view', 'trigger')"))
                     .toInt(),
                 0);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name IN "
                                             "('stranger', 'foodcheck_zl')"))
                     .toInt(),
                 0);
        // Working in her record: the shared food and texts are the shared store's, and
        // writes do only what they say.
        QCOMPARE(
            scalar(*db_, QStringLiteral("SELECT energy FROM Foodnurti WHERE foodname = '小麦'")).toDouble(),
            wheat);
        QCOMPARE(
            scalar(*db_, QStringLiteral("SELECT count(*) FROM app_pj WHERE content LIKE '%饮酒%'")).toInt(),
            0);
        exec(*db_,
             QStringLiteral("INSERT INTO foodcheck (foodid, tc, swname, zl) VALUES ('002', 1, '米饭', 100)"));
        exec(*db_, QStringLiteral("UPDATE personinf SET high = 161"));
        exec(*db_, QStringLiteral("DELETE FROM tzjl"));
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT zl FROM foodcheck WHERE swname = '米饭'")).toDouble(),
                 100.0);
        QCOMPARE(
            scalar(*db_, QStringLiteral("SELECT zl FROM foodcheck WHERE swname = '2027-04-04'")).toDouble(),
            100.0);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM sps")).toInt(), 1);
    }

    // Sizes no real record reaches are refused before a byte is written.
    void sizesBeyondAnyRecordAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("fifty characters") << QString(50, QChar(0x82b3)) << true;
        QTest::newRow("fifty-one characters") << QString(51, QChar(0x82b3)) << false;
        QTest::newRow("a name of a million characters") << QString(1000000, QLatin1Char('a')) << false;
        QTest::newRow("a right-to-left override") << QStringLiteral("芳\u202e王") << false;
        QTest::newRow("a left-to-right isolate") << QStringLiteral("王\u2066芳") << false;
        QTest::newRow("a zero-width joiner") << QStringLiteral("王\u200d芳") << false;
        QTest::newRow("a control character") << QStringLiteral("王\u0007芳") << false;
        QTest::newRow("a line break counts as a blank") << QStringLiteral("王\n芳") << true;
    }
    void sizesBeyondAnyRecordAreRefused() {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        const auto other = clients().create(QStringLiteral("李娜"));
        const QStringList before = QDir(clients().clientsFolder()).entryList(QDir::Files);
        // A name longer than any text cell may be is refused for its size.
        auto refused = [&](auto&& act, bool orTooLarge = false) {
            try {
                act();
            } catch (const ClientError& e) {
                return e.kind() == ClientError::Kind::NameHasControl ||
                       e.kind() == ClientError::Kind::NameTooLong ||
                       (orTooLarge && e.kind() == ClientError::Kind::TextTooLarge);
            }
            return false;
        };
        if (!allowed) {
            QVERIFY(refused([&] { clients().create(name); }));
            QVERIFY(refused([&] { clients().rename(other.id, name); }));
            QCOMPARE(QDir(clients().clientsFolder()).entryList(QDir::Files), before);
            QCOMPARE(names(clients().list()), QStringList{QStringLiteral("李娜")});
            // A file that carries such a name is refused when no other name is given.
            QTemporaryDir out;
            const QString file = QDir(out.path()).filePath(QStringLiteral("x.dbz"));
            clients().exportTo(other.id, file);
            {
                Database copy(file, testsupport::defaultPassword());
                exec(copy, QStringLiteral("UPDATE personinf SET name = ?"), {name});
            }
            QVERIFY(refused([&] { clients().importFrom(file); }, name.size() > 2000));
            QCOMPARE(QDir(clients().clientsFolder()).entryList(QDir::Files), before);
        } else {
            const auto made = clients().create(name);
            QCOMPARE(made.name, name.simplified());
        }
    }

    void oversizedFilesAndCellsAreRefused_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("a note over the cell limit") << QStringLiteral("cell");
        QTest::newRow("a file over the size limit") << QStringLiteral("file");
    }
    void oversizedFilesAndCellsAreRefused() {
        QFETCH(QString, what);
        const auto a = clients().create(QStringLiteral("王芳"));
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("big.dbz"));
        clients().exportTo(a.id, file);
        // The limits stated to the user (docs/limits.md), typed here as they are stated.
        constexpr int cellLimit = 2000;
        constexpr qint64 fileLimit = 64LL * 1024 * 1024;
        {
            Database copy(file, testsupport::defaultPassword());
            if (what == QLatin1String("cell")) {
                // At the limit passes; one over is refused.
                exec(copy, QStringLiteral("INSERT INTO tzjl (rq, tz, bz) VALUES ('2027-01-01', 50, ?)"),
                     {QString(cellLimit, QChar(0x6ce8))});
                QCOMPARE(clients().nameInFile(file), QStringLiteral("王芳"));
                exec(copy, QStringLiteral("UPDATE tzjl SET bz = ?"), {QString(cellLimit + 1, QChar(0x6ce8))});
            }
        }
        if (what == QLatin1String("file"))
            QVERIFY(QFile::resize(file, fileLimit + 1));
        const QStringList before = QDir(clients().clientsFolder()).entryList(QDir::Files);
        try {
            clients().importFrom(file, QStringLiteral("另一位"));
            QFAIL("an oversized file was imported");
        } catch (const ClientError& e) {
            QVERIFY(e.kind() == ClientError::Kind::FileTooLarge ||
                    e.kind() == ClientError::Kind::TextTooLarge);
        }
        QCOMPARE(QDir(clients().clientsFolder()).entryList(QDir::Files), before);
    }

    // Checking and reading a file offered for import leaves it exactly as it was, even one
    // an older build made: it is upgraded only in the copy that becomes her store.
    void lookingNeverWrites() {
        const auto a = clients().create(QStringLiteral("王芳"));
        clients().open(a.id);
        writeRecord(*db_, QStringLiteral("2027-02-02"));
        clients().open(QString());
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(QStringLiteral("old.dbz"));
        clients().exportTo(a.id, file);
        {
            Database copy(file, testsupport::defaultPassword());
            exec(copy, QStringLiteral("DROP TABLE tzjl"));
            exec(copy, QStringLiteral("PRAGMA user_version = 0"));
        }
        // An older client store in the folder, and one put aside, are listed as they are.
        const QString inFolder = QDir(clients().clientsFolder()).filePath(QStringLiteral("0000000000aa.dbz"));
        QVERIFY(QFile::copy(file, inFolder));
        const QByteArray before = sha256(file);
        QCOMPARE(clients().nameInFile(file), QStringLiteral("王芳"));
        const auto listed = clients().list();
        QCOMPARE(listed.size(), 2);
        clients().remove(QStringLiteral("0000000000aa"));
        const QString aside = QDir(clients().clientsFolder())
                                  .filePath(QStringLiteral("deleted/") + clients().deleted().first().key);
        const QByteArray asideBefore = sha256(aside);
        QCOMPARE(clients().deleted().first().name, QStringLiteral("王芳"));
        QCOMPARE(sha256(aside), asideBefore);
        QCOMPARE(sha256(file), before);

        const auto b = clients().importFrom(file, QStringLiteral("王芳（旧）"));
        QCOMPARE(sha256(file), before);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("old.dbz")});
        // Her new store is this build's, the weight log included.
        clients().open(b.id);
        QCOMPARE(countsOf(*db_).entries, 1);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM main.tzjl")).toInt(), 0);
    }

    // A client store that lacks one of her tables is not worked in: her weighing would
    // otherwise land in the default record's weight log.
    void aPersonalTableNeverResolvesToTheSharedStore() {
        const auto a = clients().create(QStringLiteral("王芳"));
        const QString own = QDir(clients().clientsFolder()).filePath(a.id + QStringLiteral(".dbz"));
        {
            Database store(own, testsupport::defaultPassword());
            exec(store, QStringLiteral("DROP TABLE tzjl"));
        }
        // Read-only, so that opening it cannot bring it up to date.
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner));
        const int sharedWeighings = scalar(*db_, QStringLiteral("SELECT count(*) FROM tzjl")).toInt();
        try {
            clients().open(a.id);
            QFAIL("a client store without her weight log was opened");
        } catch (const ClientError& e) {
            QCOMPARE(e.kind(), ClientError::Kind::MissingTables);
            QVERIFY(e.facts().join(QLatin1Char(' ')).contains(QStringLiteral("tzjl")));
        }
        QCOMPARE(db_->path(), fixture_->path());
        QVERIFY(db_->sharedPath().isEmpty());
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM tzjl")).toInt(), sharedWeighings);
        QVERIFY(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner));
    }

    void aHandCopiedClientCanBeDeletedAndRestoredWithItsJournal() {
        const auto a = clients().create(QStringLiteral("王芳"));
        const QDir dir(clients().clientsFolder());
        QVERIFY(QFile::rename(dir.filePath(a.id + QStringLiteral(".dbz")),
                              dir.filePath(QStringLiteral("wang-fang.dbz"))));
        QCOMPARE(clients().list().first().id, QStringLiteral("wang-fang"));
        // A journal a crashed write left beside her store belongs to it.
        {
            QFile journal(dir.filePath(QStringLiteral("wang-fang.dbz-journal")));
            QVERIFY(journal.open(QIODevice::WriteOnly));
        }
        clients().remove(QStringLiteral("wang-fang"));
        QVERIFY(!dir.exists(QStringLiteral("wang-fang.dbz-journal")));
        const auto gone = clients().deleted();
        QCOMPARE(gone.size(), 1);
        QCOMPARE(gone[0].name, QStringLiteral("王芳"));
        QVERIFY(QFileInfo::exists(
            dir.filePath(QStringLiteral("deleted/") + gone[0].key + QStringLiteral("-journal"))));
        QFile::remove(dir.filePath(QStringLiteral("deleted/") + gone[0].key + QStringLiteral("-journal")));
        const auto back = clients().restore(gone[0].key);
        QCOMPARE(back.id, QStringLiteral("wang-fang"));
        QCOMPARE(names(clients().list()), QStringList{QStringLiteral("王芳")});
    }

    void theDeletedListShowsTheNewestFirst() {
        // Deleted on other days, named so that the file names sort the other way.
        const QDir deletedDir(QDir(clients().clientsFolder()).filePath(QStringLiteral("deleted")));
        QStringList made;
        for (const QString& name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
            made << clients().create(name).id;
        clients().remove(made[0]);
        QTest::qWait(20);
        clients().remove(made[1]);
        QTest::qWait(20);
        clients().remove(made[2]);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QVERIFY(QFile::rename(deletedDir.filePath(QStringLiteral("%1-%2.dbz").arg(made[0], today)),
                              deletedDir.filePath(QStringLiteral("ffffffffffff-20200101.dbz"))));
        QStringList order;
        for (const auto& d : clients().deleted())
            order << d.name;
        QCOMPARE(order, (QStringList{QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲")}));
    }

    void theLastRecordDateIsEmptyUntilSheHasARecord() {
        const auto a = clients().create(QStringLiteral("王芳"));
        QVERIFY(!clients().list().first().lastChanged.isValid());
        clients().open(a.id);
        writeRecord(*db_, QStringLiteral("2027-06-06"));
        clients().open(QString());
        QCOMPARE(clients().list().first().lastChanged, QDate::currentDate());
        // Read from the index as well as from the store.
        QCOMPARE(clients().list().first().lastChanged, QDate::currentDate());
    }

    void deleteMovesAsideAndRestoreBringsBack() {
        const auto a = clients().create(QStringLiteral("王芳"));
        const auto b = clients().create(QStringLiteral("李娜"));
        clients().open(b.id);
        writeRecord(*db_, QStringLiteral("2027-07-07"));
        // The open client cannot go.
        QVERIFY_THROWS_EXCEPTION(ClientError, clients().remove(b.id));
        clients().open(a.id);
        clients().remove(b.id);
        QCOMPARE(names(clients().list()), QStringList{QStringLiteral("王芳")});
        const QDir deletedDir(QDir(clients().clientsFolder()).filePath(QStringLiteral("deleted")));
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        QCOMPARE(deletedDir.entryList(QDir::Files), QStringList{QStringLiteral("%1-%2.dbz").arg(b.id, day)});
        const auto gone = clients().deleted();
        QCOMPARE(gone.size(), 1);
        QCOMPARE(gone[0].name, QStringLiteral("李娜"));
        QCOMPARE(gone[0].deletedOn, QDate::currentDate());

        // A new client took her name meanwhile: restoring must not make two of one name.
        const auto c = clients().create(QStringLiteral("李娜"));
        QVERIFY_THROWS_EXCEPTION(ClientError, clients().restore(gone[0].key));
        clients().rename(c.id, QStringLiteral("李娜（新）"));

        const auto back = clients().restore(gone[0].key);
        QCOMPARE(back.name, QStringLiteral("李娜"));
        QVERIFY(clients().deleted().isEmpty());
        clients().open(back.id);
        QCOMPARE(countsOf(*db_).due, QStringLiteral("2027-07-07"));
        QCOMPARE(clients().list().size(), 3);
    }

    void theListIndexFollowsTheStores() {
        const auto a = clients().create(QStringLiteral("王芳"));
        const auto b = clients().create(QStringLiteral("李娜"));
        QCOMPARE(clients().list().size(), 2);
        // Changed behind the index's back (another program, a restored copy): read anew.
        {
            Database own(QDir(clients().clientsFolder()).filePath(b.id + QStringLiteral(".dbz")),
                         testsupport::defaultPassword());
            exec(own, QStringLiteral("UPDATE personinf SET name = '李娜改'"));
        }
        QCOMPARE(names(clients().list()), (QStringList{QStringLiteral("李娜改"), QStringLiteral("王芳")}));
        // A store copied in by hand is listed; a removed one goes.
        QVERIFY(QFile::copy(QDir(clients().clientsFolder()).filePath(a.id + QStringLiteral(".dbz")),
                            QDir(clients().clientsFolder()).filePath(QStringLiteral("0000000000aa.dbz"))));
        QVERIFY(QFile::remove(QDir(clients().clientsFolder()).filePath(b.id + QStringLiteral(".dbz"))));
        QCOMPARE(names(clients().list()), (QStringList{QStringLiteral("王芳"), QStringLiteral("王芳")}));
        // The index lost: rebuilt from the stores.
        exec(*db_, QStringLiteral("DROP TABLE client_index"));
        QCOMPARE(clients().list().size(), 2);
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM client_index")).toInt(), 2);
    }

    void theIndexSavesOpeningTheStores() {
        const auto a = clients().create(QStringLiteral("王芳"));
        clients().list();
        // An index row that matches the file's size and time is believed: a store the
        // list could not open is still shown by the name the index remembers.
        const QString file = QDir(clients().clientsFolder()).filePath(a.id + QStringLiteral(".dbz"));
        ClientStores otherPassword(*db_, fixture_->dir(), fixture_->path(),
                                   QStringLiteral("not-the-password"));
        QCOMPARE(names(otherPassword.list()), QStringList{QStringLiteral("王芳")});
        // Stale, the store itself is read: with the wrong password she shows without a name.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(
            f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        const auto unreadable = otherPassword.list();
        QCOMPARE(unreadable.size(), 1);
        QVERIFY(unreadable[0].name.isEmpty());
    }

    // A store under its temporary name is no client. What a killed creation left (its
    // process has ended, or an older version wrote it without one) is cleared; the store
    // another program is making at this moment is left to it.
    void aCreationCutShortLeavesNoClient_data() {
        QTest::addColumn<QString>("writer"); // "ended", "running", "older"
        QTest::addColumn<bool>("cleared");
        QTest::newRow("its process has ended") << QStringLiteral("ended") << true;
        QTest::newRow("written by an older version") << QStringLiteral("older") << true;
        QTest::newRow("another program is making it") << QStringLiteral("running") << false;
    }
    void aCreationCutShortLeavesNoClient() {
        QFETCH(QString, writer);
        QFETCH(bool, cleared);
        clients().create(QStringLiteral("王芳"));
        const QDir dir(clients().clientsFolder());
        QProcess other;
        QString part = QStringLiteral("00000000beef.dbz.part");
        if (writer == QLatin1String("ended")) {
            other.start(QStringLiteral("true"), {});
            QVERIFY(other.waitForFinished());
            part = QStringLiteral("00000000beef.dbz.%1.part").arg(other.processId());
        } else if (writer == QLatin1String("running")) {
            other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY(other.waitForStarted());
            part = QStringLiteral("00000000beef.dbz.%1.part").arg(other.processId());
        }
        QVERIFY(
            QFile::copy(dir.filePath(dir.entryList({QStringLiteral("*.dbz")}).first()), dir.filePath(part)));
        QVERIFY(QFile::copy(dir.filePath(part), dir.filePath(part + QStringLiteral("-journal"))));
        QCOMPARE(clients().list().size(), 1);
        QCOMPARE(dir.exists(part), !cleared);
        QCOMPARE(dir.exists(part + QStringLiteral("-journal")), !cleared);
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
    }

    void backupsCoverEveryStoreThatChanged() {
        const auto a = clients().create(QStringLiteral("王芳"));
        clients().open(a.id);
        const QString folder = QDir(fixture_->dir()).filePath(QStringLiteral("backup"));
        const QDateTime start(QDate(2026, 12, 16), QTime(9, 0));
        auto outcomes = store::backupStores(*db_, folder, start);
        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(QFileInfo(outcomes[0].file).fileName(), QStringLiteral("%1-20261216-090000.dbz").arg(a.id));
        QCOMPARE(QFileInfo(outcomes[1].file).fileName(), QStringLiteral("yfdb-20261216-090000.dbz"));
        // Nothing changed: no copy of either.
        outcomes = store::backupStores(*db_, folder, start.addSecs(60));
        QCOMPARE(outcomes[0].kind, store::BackupOutcome::Kind::Unchanged);
        QCOMPARE(outcomes[1].kind, store::BackupOutcome::Kind::Unchanged);
        // Only her record changed: only hers is copied.
        exec(*db_, QStringLiteral("INSERT INTO ts (tsid) VALUES (1)"));
        outcomes = store::backupStores(*db_, folder, start.addSecs(120));
        QCOMPARE(outcomes[0].kind, store::BackupOutcome::Kind::Made);
        QCOMPARE(outcomes[1].kind, store::BackupOutcome::Kind::Unchanged);
        // A food added: only the shared store is copied; ten of each are kept.
        for (int i = 0; i < 12; ++i) {
            exec(*db_, QStringLiteral("INSERT INTO Foodnurti (foodid, foodname) VALUES (?, ?)"),
                 {QStringLiteral("T%1").arg(i), QStringLiteral("食物%1").arg(i)});
            exec(*db_, QStringLiteral("INSERT INTO ts (tsid) VALUES (?)"), {i + 10});
            outcomes = store::backupStores(*db_, folder, start.addSecs(3600 * (i + 1)));
            QCOMPARE(outcomes[1].kind, store::BackupOutcome::Kind::Made);
        }
        QCOMPARE(store::keptBackups(folder, a.id).size(), store::kBackupsKept);
        QCOMPARE(store::keptBackups(folder).size(), store::kBackupsKept);
        // Each copy opens as the store it was taken from.
        Database copy(store::keptBackups(folder, a.id).last(), testsupport::defaultPassword());
        QCOMPARE(scalar(copy, QStringLiteral("SELECT count(*) FROM ts")).toInt(), 13);
        Database sharedCopy(store::keptBackups(folder).last(), testsupport::defaultPassword());
        QCOMPARE(scalar(sharedCopy, QStringLiteral("SELECT count(*) FROM Foodnurti WHERE foodid LIKE 'T%'"))
                     .toInt(),
                 12);
    }

    // The shared store deleted while her store is open: the food added meanwhile and the
    // client index live only in the open handle, and are written back like her own file.
    void sharedStoreRemovedWhileHerStoreIsOpen_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("at the next statement") << QStringLiteral("next");
        QTest::newRow("inside a transaction") << QStringLiteral("transaction");
        QTest::newRow("when the program closes") << QStringLiteral("closing");
    }
    void sharedStoreRemovedWhileHerStoreIsOpen() {
        QFETCH(QString, when);
        const auto a = clients().create(QStringLiteral("王芳"));
        clients().open(a.id);
        exec(*db_, QStringLiteral("INSERT INTO Foodnurti (foodid, foodname) VALUES ('T1', '自制酸奶')"));
        exec(*db_, QStringLiteral("INSERT INTO ts (tsid) VALUES (5)"));
        const QString shared = fixture_->path();
        std::optional<store::Transaction> t;
        // Removed once a transaction has begun: the write itself meets the removal.
        if (when == QLatin1String("transaction"))
            t.emplace(*db_);
        QVERIFY(QFile::remove(shared));

        if (when == QLatin1String("closing")) {
            QVERIFY(db_->writeBackIfRemoved());
        } else {
            try {
                exec(*db_, QStringLiteral("INSERT INTO Foodnurti (foodid, foodname) VALUES ('T2', '豆浆')"));
                QFAIL("a write went to a removed shared store unnoticed");
            } catch (const store::Error& e) {
                QCOMPARE(e.kind(), store::Error::Kind::Removed);
                QCOMPARE(e.file(), shared);
                QCOMPARE(e.writeBackPending(), when == QLatin1String("transaction"));
            }
            t.reset();
            if (when == QLatin1String("transaction")) {
                // The next statement writes it back.
                try {
                    scalar(*db_, QStringLiteral("SELECT count(*) FROM ts"));
                    QFAIL("the removal went untold");
                } catch (const store::Error& e) {
                    QCOMPARE(e.kind(), store::Error::Kind::Removed);
                    QCOMPARE(e.file(), shared);
                    QVERIFY(!e.writeBackPending());
                }
            }
        }
        QVERIFY(QFile::exists(shared));
        QCOMPARE(QFileInfo(shared).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        // Her store and the shared one are both still the connection's, and work goes on.
        QCOMPARE(clients().currentId(), a.id);
        exec(*db_, QStringLiteral("INSERT INTO Foodnurti (foodid, foodname) VALUES ('T3', '核桃')"));

        Database back(shared, testsupport::defaultPassword(), Database::Mode::ReadOnly);
        QCOMPARE(scalar(back, QStringLiteral("SELECT group_concat(foodid, ',') FROM (SELECT foodid FROM "
                                             "Foodnurti WHERE foodid LIKE 'T%' ORDER BY foodid)"))
                     .toString(),
                 QStringLiteral("T1,T3"));
        QCOMPARE(
            scalar(back, QStringLiteral("SELECT count(*) FROM client_index WHERE id = ?"), {a.id}).toInt(),
            1);
        QCOMPARE(scalar(back, QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
        clients().open(QString());
        QCOMPARE(clients().list().size(), 1);
    }

    // A page of the shared store damaged while her store is open: the read that meets it
    // is told as damage of the shared store, not of hers, and not as a wrong password.
    void aDamagedSharedStoreIsNamedWhenRead() {
        // Enough foods that the damaged page holds some of them.
        {
            store::Transaction t(*db_);
            for (int i = 0; i < 3000; ++i)
                exec(*db_, QStringLiteral("INSERT INTO Foodnurti (foodid, foodname) VALUES (?, ?)"),
                     {QStringLiteral("D%1").arg(i),
                      QStringLiteral("食物名称%1").arg(i) + QString(40, QChar(0x7c73))});
            t.commit();
        }
        const auto a = clients().create(QStringLiteral("王芳"));
        clients().open(a.id);
        const QString shared = fixture_->path();
        {
            QFile f(shared);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The middle fifth of the file, every 512 bytes (no page is smaller): the foods'
            // pages are most of it, whatever lies between them.
            for (qint64 p = f.size() * 2 / 5; p < f.size() * 3 / 5; p += 512) {
                f.seek(p);
                f.write(QByteArray(200, '\x5a'));
            }
        }
        // A fresh connection, as the next start (or the next client opened) makes.
        db_->close();
        try {
            scalar(*db_, QStringLiteral("SELECT count(*), sum(length(foodname)) FROM Foodnurti"));
            QFAIL("a damaged shared store was read as whole");
        } catch (const store::Error& e) {
            QCOMPARE(e.kind(), store::Error::Kind::Corrupt);
            QCOMPARE(e.file(), shared);
        }
        // Her own store is whole, and reads.
        QCOMPARE(scalar(*db_, QStringLiteral("SELECT count(*) FROM main.ts")).toInt(), 0);
    }

    void faultsNameTheFileThatFailed() {
        const auto a = clients().create(QStringLiteral("王芳"));
        const QString own = QDir(clients().clientsFolder()).filePath(a.id + QStringLiteral(".dbz"));
        // Her store damaged: the fault names it, and the connection stays where it was.
        {
            QFile f(own);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        try {
            clients().open(a.id);
            QFAIL("a damaged store was opened");
        } catch (const store::Error& e) {
            QCOMPARE(e.file(), own);
        }
        QCOMPARE(db_->path(), fixture_->path());
        QVERIFY(clients().currentId().isEmpty());
        QVERIFY(scalar(*db_, QStringLiteral("SELECT count(*) FROM Foodnurti")).toInt() > 0);

        // The shared store missing: the fault names the shared store.
        const auto b = clients().create(QStringLiteral("李娜"));
        Database alone(QDir(clients().clientsFolder()).filePath(b.id + QStringLiteral(".dbz")),
                       testsupport::defaultPassword());
        const QString missing = QDir(fixture_->dir()).filePath(QStringLiteral("gone.dbz"));
        try {
            alone.switchTo(alone.path(), missing);
            QFAIL("opened without its shared store");
        } catch (const store::Error& e) {
            QCOMPARE(e.kind(), store::Error::Kind::Missing);
            QCOMPARE(e.file(), missing);
        }
    }
};

QTEST_GUILESS_MAIN(TestClients)
#include "test_clients.moc"
