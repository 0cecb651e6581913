// Crash safety: each operation that writes several statements runs over and over in a
// child process on a copy of a filled store, and the child is killed with SIGKILL at a
// random moment. Afterwards the store's integrity must be "ok" and the operation must
// have happened wholly or not at all. NURELLE_CRASH_ROUNDS sets the kills per operation
// (the suite runs a few), NURELLE_CRASH_SEED the seed.

#include "fixture_store.h"

#include "analysis/intake_analysis.h"
#include "common/clock.h"
#include "common/config.h"
#include "diet/diet_record.h"
#include "diet/menu_import.h"
#include "diet/recipes.h"
#include "profile/profile_store.h"
#include "profile/weight_log.h"
#include "store/backup.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/key_change.h"
#include "store/query.h"
#include "store/row_set.h"
#include "store/schema_version.h"
#include "visits/visit_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <functional>
#include <random>

using testsupport::FixtureStore;

namespace {

const QDate kToday(2026, 12, 16);
const QString kRice = QStringLiteral("稻米（代表值）");
const QString kEgg = QStringLiteral("鸡蛋（代表值）");

void run(store::Database& db, const QString& sql, const QVariantMap& values = {}) {
    store::Query q(db);
    q.setSql(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    q.execute();
}

qint64 number(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return q.scalar().asInt();
}

// Every row of the tables, as text: two stores with the same dump hold the same data.
QString dump(store::Database& db, const QStringList& queries) {
    QString out;
    store::Query q(db);
    for (const QString& sql : queries) {
        q.setSql(sql);
        q.open();
        for (int r = 0; r < q.recordCount(); ++r) {
            for (const QVariant& v : q.rows().row(r))
                out += (v.isNull() ? QStringLiteral("NULL") : v.toString()) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        out += QStringLiteral("--\n");
    }
    return out;
}

void addDays(store::Database& db, int first, int last, int entriesPerDay) {
    store::Transaction t(db);
    for (int day = first; day <= last; ++day) {
        run(db, QStringLiteral("insert into ts (tsid) values (:d)"), {{QStringLiteral("d"), day}});
        for (int i = 0; i < entriesPerDay; ++i)
            run(db, QStringLiteral("insert into foodcheck (tc, swname, zl) values (:d, :n, :w)"),
                {{QStringLiteral("d"), day},
                 {QStringLiteral("n"), i % 2 ? kRice : kEgg},
                 {QStringLiteral("w"), 50 + 10 * i}});
    }
    t.commit();
}

void addRecipe(store::Database& db, const QString& name, int rows,
               diet::RecipeLibrary library = diet::RecipeLibrary::Own) {
    store::Transaction t(db);
    for (int i = 0; i < rows; ++i)
        run(db,
            QStringLiteral(
                "insert into %1 (spname, sptime, swname, zl) values (:n, '2026-12-01 08:00:00.000', "
                ":f, :w)")
                .arg(library == diet::RecipeLibrary::Shared ? QStringLiteral("sps_shared")
                                                            : QStringLiteral("sps")),
            {{QStringLiteral("n"), name},
             {QStringLiteral("f"), i % 2 ? kRice : kEgg},
             {QStringLiteral("w"), 10 + i}});
    t.commit();
}

// 300 foods for the deletes, written as one.
void addFoodsToDelete(store::Database& db) {
    store::Transaction t(db);
    for (int i = 0; i < 300; ++i)
        run(db, QStringLiteral("insert into Foodnurti (foodid, foodname, energy) values ('28000', :n, 100)"),
            {{QStringLiteral("n"), QStringLiteral("待删%1").arg(i)}});
    t.commit();
}

// The diet window's two row sets, on day `day`.
struct DietSets {
    store::RowSet days;
    store::RowSet entries;
    DietSets(store::Database& db, int day)
        : days(db, QStringLiteral("ts")), entries(db, QStringLiteral("foodcheck")) {
        days.setOrderBy(QStringLiteral("tsid"));
        entries.setMaster(&days, QStringLiteral("tsid"), QStringLiteral("tc"));
        days.open();
        entries.open();
        for (days.first(); !days.eof() && days.field(QStringLiteral("tsid")).asInt() != day;)
            days.next();
    }
};

profile::ProfileSave profileForm(bool second) {
    profile::ProfileForm form;
    form.name = second ? QStringLiteral("李静") : QStringLiteral("王芳");
    form.age = second ? QStringLiteral("31") : QStringLiteral("26");
    form.height = second ? QStringLiteral("158") : QStringLiteral("165");
    form.weight = second ? QStringLiteral("52.5") : QStringLiteral("60");
    form.currentWeight = second ? QStringLiteral("58") : QStringLiteral("61.5");
    form.stageItem = second ? 1 : 2;
    form.activityItem = second ? 0 : 1;
    form.lastPeriod = second ? QDate(2026, 6, 1) : QDate(2026, 3, 10);
    const auto read = profile::readProfileForm(form, kToday);
    return std::get<profile::ProfileSave>(read);
}

const QStringList kProfileTables{QStringLiteral("select * from personinf"),
                                 QStringLiteral("select * from lstzpj"),
                                 QStringLiteral("select id, ckl from lsyysfx order by id"),
                                 QStringLiteral("select id, value1 from sdrn order by id")};
const QStringList kAnalysisTables{QStringLiteral("select id, srl, cz, dris from lsyysfx order by id"),
                                  QStringLiteral("select id, value1 from sdrn order by id")};

// One operation: how to fill its store, what the child repeats until it is killed, and
// what must hold afterwards (an empty text when it does). `expected` are whole states of
// the store that the check may compare with, worked out once from the filled store.
struct Operation {
    const char* name;
    std::function<void(store::Database&)> fill;
    std::function<void(store::Database&)> repeat;
    std::function<QStringList(const QString& filledStore)> expected;
    std::function<QString(store::Database&, const QStringList& expected)> check;
    // The kill comes within this long of the child being ready: longer for an operation
    // whose one round takes longer than that.
    int killWithinUs = 60000;
};

// Runs `work` on a copy of the filled store and returns the dump the check compares with.
QString stateAfter(const QString& filled, const QStringList& tables,
                   const std::function<void(store::Database&)>& work) {
    QTemporaryDir dir;
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("state.dbz"));
    QFile::copy(filled, copy);
    store::Database db(copy, testsupport::defaultPassword());
    if (work)
        work(db);
    return dump(db, tables);
}

QString oneOf(const QString& state, const QStringList& allowed, const char* what) {
    return allowed.contains(state)
               ? QString()
               : QStringLiteral("%1 is no whole state:\n%2").arg(QLatin1String(what), state);
}

QString entriesInWholeGroups(store::Database& db, int day, int group, const char* what) {
    const qint64 n = number(db, QStringLiteral("select count(*) from foodcheck where tc = %1").arg(day));
    return n % group == 0 ? QString()
                          : QStringLiteral("%1: %2 entries on day %3, not a multiple of %4")
                                .arg(QLatin1String(what))
                                .arg(n)
                                .arg(day)
                                .arg(group);
}

// Back to the tables of the version before the weight log, in one transaction.
bool hasMealColumn(store::Database& db, const QString& table) {
    store::Query q(db);
    q.setSql(QStringLiteral("PRAGMA table_info(%1)").arg(table)); // names from this file only
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.field(QStringLiteral("name")).asString() == QLatin1String("cc"))
            return true;
    return false;
}

// Takes a table back to its columns before meals were kept, rows and all.
void dropMealColumn(store::Database& db, const QString& table, const QString& columns) {
    if (!hasMealColumn(db, table))
        return;
    run(db, QStringLiteral("create table old_%1 as select %2 from %1").arg(table, columns));
    run(db, QStringLiteral("drop table %1").arg(table));
    run(db, QStringLiteral("alter table old_%1 rename to %1").arg(table));
}

// Back to the tables of `version` (0: before the weight log, 1: before meals).
void downgrade(store::Database& db, int version = 0) {
    store::Transaction transaction(db);
    for (const QString& table : store::schemaversion::tablesAddedAfter(version))
        run(db, QStringLiteral("drop table if exists %1").arg(table));
    dropMealColumn(db, QStringLiteral("foodcheck"), QStringLiteral("foodid, tc, swname, zl"));
    run(db, QStringLiteral("create index if not exists foodcheck_tc on foodcheck (tc)"));
    dropMealColumn(db, QStringLiteral("sps"), QStringLiteral("spname, sptime, foodid, swname, zl"));
    run(db, QStringLiteral("create index if not exists sps_spname on sps (spname)"));
    run(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    transaction.commit();
}

// Back to the tables of the version before the shared recipe library.
void downgradeToWeightLog(store::Database& db) {
    store::Transaction transaction(db);
    run(db, QStringLiteral("drop table if exists sps_shared"));
    run(db, QStringLiteral("PRAGMA user_version = 1"));
    transaction.commit();
}

QList<Operation> clientOperations();

QList<Operation> operations() {
    QList<Operation> ops;
    // A save leaves fields it does not write as the save before left them, so the whole
    // states are: none yet, A, then B after A, then A after B (and so on in turn).
    auto alternating = [](const char* name, const char* what,
                          std::function<void(store::Database&, bool second)> save) {
        return Operation{name, [](store::Database&) {},
                         [save](store::Database& db) {
                             for (bool second = false;; second = !second)
                                 save(db, second);
                         },
                         [save](const QString& filled) {
                             QStringList states;
                             for (int saves = 0; saves <= 3; ++saves)
                                 states << stateAfter(filled, kProfileTables, [&](store::Database& db) {
                                     for (int i = 0; i < saves; ++i)
                                         save(db, i % 2 == 1);
                                 });
                             return states;
                         },
                         [what](store::Database& db, const QStringList& expected) {
                             return oneOf(dump(db, kProfileTables), expected, what);
                         }};
    };
    ops << alternating("profile save", "the profile", [](store::Database& db, bool second) {
        profile::writeProfileSave(db, profileForm(second), kToday);
    });
    ops << alternating(
        "physique evaluation", "the profile and its evaluation",
        [](store::Database& db, bool second) { profile::saveAndEvaluate(db, profileForm(second), kToday); });
    ops << Operation{
        "delete a day", [](store::Database& db) { addDays(db, 1, 40, 8); },
        [](store::Database& db) {
            for (;;) {
                DietSets sets(db, 1);
                while (number(db, QStringLiteral("select count(*) from ts")) > 1) {
                    sets.days.last();
                    diet::deleteCurrentDay(db, sets.days);
                }
                addDays(db, 2, 40, 8); // the record anew, in one transaction
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const qint64 orphans = number(
                db, QStringLiteral("select count(*) from foodcheck where tc not in (select tsid from ts)"));
            const qint64 partial = number(
                db,
                QStringLiteral(
                    "select count(*) from ts where (select count(*) from foodcheck where tc = tsid) <> 8"));
            return orphans == 0 && partial == 0
                       ? QString()
                       : QStringLiteral("%1 entries without their day, %2 days without all their entries")
                             .arg(orphans)
                             .arg(partial);
        }};
    // A day of 12 entries saved again and again under three names, with her own recipes or
    // in the shared library: every recipe holds whole saves only.
    auto saving = [](const char* name, diet::RecipeLibrary library) {
        const QString table =
            library == diet::RecipeLibrary::Shared ? QStringLiteral("sps_shared") : QStringLiteral("sps");
        return Operation{
            name, [](store::Database& db) { addDays(db, 1, 1, 12); },
            [library, table](store::Database& db) {
                DietSets sets(db, 1);
                for (int n = 0;; ++n) {
                    diet::saveDayAsRecipe(db, sets.entries, QStringLiteral("食谱%1").arg(n % 3), {}, library);
                    if (n % 30 == 29)
                        run(db, QStringLiteral("delete from %1").arg(table));
                }
            },
            [](const QString&) { return QStringList{}; },
            [table](store::Database& db, const QStringList&) {
                store::Query q(db);
                q.setSql(QStringLiteral("select spname, count(*) as n from %1 group by spname").arg(table));
                q.open();
                for (q.first(); !q.eof(); q.next()) {
                    if (q.field(QStringLiteral("n")).asInt() % 12 != 0)
                        return QStringLiteral("recipe %1 has %2 rows, not whole saves of 12")
                            .arg(q.field(QStringLiteral("spname")).asString())
                            .arg(q.field(QStringLiteral("n")).asInt());
                }
                return QString();
            }};
    };
    ops << saving("recipe save", diet::RecipeLibrary::Own);
    ops << saving("recipe save to the shared library", diet::RecipeLibrary::Shared);
    auto copying = [](const char* name, int rows, int day,
                      diet::RecipeLibrary library = diet::RecipeLibrary::Own) {
        return Operation{name,
                         [rows, library](store::Database& db) {
                             addDays(db, 1, 2, 0);
                             addRecipe(db, QStringLiteral("推荐"), rows, library);
                         },
                         [day, library](store::Database& db) {
                             DietSets sets(db, day);
                             for (int n = 0;; ++n) {
                                 diet::copyRecipeIntoDay(db, sets.entries, day, QStringLiteral("推荐"),
                                                         library);
                                 if (n % 40 == 39)
                                     run(db, QStringLiteral("delete from foodcheck"));
                             }
                         },
                         [](const QString&) { return QStringList{}; },
                         [rows, day, name](store::Database& db, const QStringList&) {
                             return entriesInWholeGroups(db, day, rows, name);
                         }};
    };
    ops << copying("recipe import", 9, 2);
    ops << copying("recipe import from the shared library", 8, 2, diet::RecipeLibrary::Shared);
    ops << copying("recipe browser copy", 7, 1);
    // A recommended menu of seven food lines taken into the diet record: each day with all
    // seven entries, or no day at all.
    ops << Operation{
        "menu into the diet record", [](store::Database&) {},
        [](store::Database& db) {
            const QString text =
                QStringLiteral("标题 测试食谱\n阶段 育龄\n【早餐】\n菜 粥\n") +
                QStringLiteral("  %1  50\n  %2  60\n  %1  20\n【午餐】\n菜 饭\n").arg(kRice, kEgg) +
                QStringLiteral("  %1  100\n  %2  40\n  %1  30\n  %2  10\n").arg(kRice, kEgg);
            const sheets::Sheet menu = sheets::parseSheet(text.toUtf8(), QStringLiteral("menu.txt"));
            for (int n = 0;; ++n) {
                if (!diet::importMenuAsDay(db, menu).written())
                    qFatal("the fixture lacks a food of the menu");
                if (n % 40 == 39) {
                    store::Transaction t(db);
                    run(db, QStringLiteral("delete from foodcheck"));
                    run(db, QStringLiteral("delete from ts"));
                    t.commit();
                }
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const qint64 orphans = number(
                db, QStringLiteral("select count(*) from foodcheck where tc not in (select tsid from ts)"));
            const qint64 partial = number(
                db,
                QStringLiteral(
                    "select count(*) from ts where (select count(*) from foodcheck where tc = tsid) <> 7"));
            return orphans == 0 && partial == 0
                       ? QString()
                       : QStringLiteral("%1 entries without their day, %2 days without all 7 entries")
                             .arg(orphans)
                             .arg(partial);
        }};
    // The record alternates between two weights in one statement each time, so a whole
    // analysis is that of one of the two, or the first one's before it ever ran.
    ops << Operation{
        "analysis",
        [](store::Database& db) {
            addDays(db, 1, 20, 6);
            profile::writeProfileSave(db, profileForm(true), kToday);
        },
        [](store::Database& db) {
            for (bool heavy = false;; heavy = !heavy) {
                analysis::analyseIntake(db);
                run(db, QStringLiteral("update foodcheck set zl = zl * %1")
                            .arg(heavy ? QStringLiteral("0.5") : QStringLiteral("2")));
            }
        },
        [](const QString& filled) {
            return QStringList{
                stateAfter(filled, kAnalysisTables, {}),
                stateAfter(filled, kAnalysisTables, [](store::Database& db) { analysis::analyseIntake(db); }),
                stateAfter(filled, kAnalysisTables, [](store::Database& db) {
                    run(db, QStringLiteral("update foodcheck set zl = zl * 2"));
                    analysis::analyseIntake(db);
                })};
        },
        [](store::Database& db, const QStringList& expected) {
            return oneOf(dump(db, kAnalysisTables), expected, "the analysis");
        }};
    // A food is written with all its fields by one statement, and changed the same way.
    ops << Operation{
        "food save", [](store::Database&) {},
        [](store::Database& db) {
            store::RowSet foods(db, QStringLiteral("Foodnurti"));
            foods.open();
            for (int n = 0;; ++n) {
                if (n % 2 == 0) {
                    foods.append();
                    foods.setField(QStringLiteral("foodid"),
                                   QStringLiteral("28%1").arg(n % 1000, 3, 10, QLatin1Char('0')));
                    foods.setField(QStringLiteral("foodname"), QStringLiteral("测试食物%1").arg(n));
                } else {
                    foods.last();
                    foods.edit();
                }
                for (const char* field :
                     {"energy", "protein", "fat", "carbohydra", "water", "ca", "fe", "zn"})
                    foods.setField(QLatin1String(field), double(n));
                foods.post();
                if (n % 200 == 199) {
                    run(db, QStringLiteral("delete from Foodnurti where foodname like '测试食物%'"));
                    foods.open();
                }
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const qint64 mixed = number(
                db, QStringLiteral("select count(*) from Foodnurti where foodname like '测试食物%' and "
                                   "not (energy = protein and protein = fat and fat = carbohydra and "
                                   "carbohydra = water and water = ca and ca = fe and fe = zn)"));
            return mixed == 0 ? QString()
                              : QStringLiteral("%1 foods hold fields of two different saves").arg(mixed);
        }};
    ops << Operation{
        "food delete", addFoodsToDelete,
        [](store::Database& db) {
            store::RowSet foods(db, QStringLiteral("Foodnurti"));
            foods.setFilter(QStringLiteral("foodname like '待删%'"));
            for (;;) {
                foods.open();
                while (!foods.isEmpty())
                    foods.remove();
                addFoodsToDelete(db);
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const qint64 broken =
                number(db, QStringLiteral("select count(*) from Foodnurti where foodname like '待删%' and "
                                          "(energy is null or foodid is null)"));
            const qint64 others =
                number(db, QStringLiteral("select count(*) from Foodnurti where foodname not like '待删%'"));
            return broken == 0 && others == 6
                       ? QString()
                       : QStringLiteral("%1 broken rows, %2 other foods").arg(broken).arg(others);
        }};
    // The copy made at every start, beside the store; the store changes between copies so
    // that each is made. Each kept copy must open with all the rows the store holds.
    ops << Operation{
        "start-up backup", [](store::Database& db) { addDays(db, 1, 60, 20); },
        [](store::Database& db) {
            const QString folder = QFileInfo(db.path()).dir().filePath(QStringLiteral("backup"));
            const QDateTime start(kToday, QTime(8, 0, 0));
            for (int n = 0;; ++n) {
                store::backupStore(db, folder, start.addSecs(n));
                run(db, QStringLiteral("update ts set tsid = tsid where tsid = 1"));
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const QString folder = QFileInfo(db.path()).dir().filePath(QStringLiteral("backup"));
            for (const QString& copy : store::keptBackups(folder, store::backupPrefix(db.path(), folder))) {
                try {
                    store::Database kept(copy, testsupport::defaultPassword());
                    store::Query q(kept);
                    q.setSql(QStringLiteral("PRAGMA integrity_check"));
                    q.open();
                    const QString integrity = q.scalar().asString();
                    const qint64 days = number(kept, QStringLiteral("select count(*) from ts"));
                    const qint64 entries = number(kept, QStringLiteral("select count(*) from foodcheck"));
                    if (integrity != QLatin1String("ok") || days != 60 || entries != 1200)
                        return QStringLiteral("kept copy %1: integrity %2, %3 days, %4 entries")
                            .arg(QFileInfo(copy).fileName(), integrity)
                            .arg(days)
                            .arg(entries);
                } catch (const store::Error& e) {
                    return QStringLiteral("kept copy %1 does not open: %2")
                        .arg(QFileInfo(copy).fileName(), e.message());
                }
            }
            return QString();
        }};
    // A store of the previous version upgraded as it opens, then taken back so the next open
    // upgrades it again. The store is looked at as the kill left it (not upgraded by the
    // look): the old tables at the old version, or the new ones at the new version.
    ops << Operation{
        "schema upgrade", [](store::Database& db) { downgrade(db); },
        [](store::Database& db) {
            for (;;) {
                // Upgraded on the open handle, as the open does it: the key derivation of a
                // reopen would take most of the time the kill may land in.
                downgrade(db);
                store::schemaversion::bringUpToDate(db, db.handle());
                // Writes into the new table, so kills also land on an upgraded store.
                for (int day = 0; day < 20; ++day)
                    profile::recordWeightOfDay(db, kToday.addDays(-day), 60.0 + day / 10.0);
            }
        },
        [](const QString& filled) { return QStringList{stateAfter(filled, kProfileTables, {})}; },
        [](store::Database& db, const QStringList& expected) {
            const int version = store::schemaversion::read(db.handle());
            const qint64 log = number(
                db, QStringLiteral("select count(*) from sqlite_master where name in ('tzjl', 'tzjl_rq')"));
            if (!((version == 0 && log == 0) || (version == store::schemaversion::kCurrent && log == 2)))
                return QStringLiteral("version %1 with %2 of the log's table and index")
                    .arg(version)
                    .arg(log);
            return oneOf(dump(db, kProfileTables), expected, "the other tables");
        }};
    // A store from before meals (version 1) upgraded as it opens: the entries gain an empty
    // meal column, or the store is still at version 1 with its entries as they were.
    ops << Operation{
        "meal upgrade",
        [](store::Database& db) {
            addDays(db, 1, 30, 10);
            downgrade(db, 1);
        },
        [](store::Database& db) {
            for (;;) {
                downgrade(db, 1);
                store::schemaversion::bringUpToDate(db, db.handle());
                run(db, QStringLiteral("update foodcheck set cc = 3 where tc = 1"));
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const int version = store::schemaversion::read(db.handle());
            const int columns = int(hasMealColumn(db, QStringLiteral("foodcheck"))) +
                                int(hasMealColumn(db, QStringLiteral("sps")));
            const qint64 entries = number(db, QStringLiteral("select count(*) from foodcheck"));
            const qint64 indexes = number(
                db, QStringLiteral(
                        "select count(*) from sqlite_master where name in ('foodcheck_tc', 'sps_spname')"));
            if (!((version == 1 && columns == 0) ||
                  (version == store::schemaversion::kCurrent && columns == 2)) ||
                entries != 300 || indexes != 2)
                return QStringLiteral("version %1 with %2 meal columns, %3 entries, %4 indexes")
                    .arg(version)
                    .arg(columns)
                    .arg(entries)
                    .arg(indexes);
            return QString();
        }};
    // The same for the step that adds the shared recipe library: version 1 without it, or
    // the current version with its table and index.
    ops << Operation{
        "schema upgrade to the shared recipe library", [](store::Database& db) { downgradeToWeightLog(db); },
        [](store::Database& db) {
            for (;;) {
                downgradeToWeightLog(db);
                store::schemaversion::bringUpToDate(db, db.handle());
                addRecipe(db, QStringLiteral("共享"), 20, diet::RecipeLibrary::Shared);
            }
        },
        [](const QString& filled) { return QStringList{stateAfter(filled, kProfileTables, {})}; },
        [](store::Database& db, const QStringList& expected) {
            const int version = store::schemaversion::read(db.handle());
            const qint64 library = number(
                db,
                QStringLiteral(
                    "select count(*) from sqlite_master where name in ('sps_shared', 'sps_shared_spname')"));
            if (!((version == 1 && library == 0) ||
                  (version == store::schemaversion::kCurrent && library == 2)))
                return QStringLiteral("version %1 with %2 of the library's table and index")
                    .arg(version)
                    .arg(library);
            if (library == 2) {
                const qint64 rows = number(db, QStringLiteral("select count(*) from sps_shared"));
                if (rows % 20 != 0)
                    return QStringLiteral("%1 library rows, not whole recipes of 20").arg(rows);
            }
            return oneOf(dump(db, kProfileTables), expected, "the other tables");
        }};
    // Closing a visit moves the working record and its analysis to the visit and empties the
    // working days; a new visit then takes a copy back, in one transaction too. Every closed
    // visit holds its whole survey; an open one leaves the working days whole.
    ops << Operation{
        "close a visit",
        [](store::Database& db) {
            run(db, QStringLiteral("update personinf set csjd='孕妇', yq_jd='中期', mcyjrq='2026-07-01', "
                                   "yltz=55, high=160"));
            run(db, QStringLiteral("delete from foodcheck; delete from ts;"));
            addDays(db, 1, 3, 8);
            visits::Visit v;
            v.date = kToday.addDays(-400);
            v.weightKg = 60;
            visits::addVisit(db, v);
        },
        [](store::Database& db) {
            for (int n = 1;; ++n) {
                const auto open = visits::openVisit(db);
                visits::closeVisit(db, open->id);
                store::Transaction t(db);
                visits::Visit next;
                next.date = kToday.addDays(-400 + n);
                next.weightKg = 60 + n % 10;
                visits::addVisit(db, next);
                visits::copySurveyBack(db, open->id);
                t.commit();
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const qint64 open = number(db, QStringLiteral("select count(*) from sfjl where gb=0"));
            const qint64 days = number(db, QStringLiteral("select count(*) from ts"));
            const qint64 entries = number(db, QStringLiteral("select count(*) from foodcheck"));
            const qint64 halfClosed =
                number(db, QStringLiteral("select count(*) from sfjl where gb=1 and ("
                                          "(select count(*) from sfts where sfid=sfjl.id) <> 3 or "
                                          "(select count(*) from sffoodcheck where sfid=sfjl.id) <> 24 or "
                                          "(select count(*) from sfyysfx where sfid=sfjl.id) <> 14 or "
                                          "(select count(*) from sfsdrn where sfid=sfjl.id) <> 3)"));
            const qint64 keptWhileOpen = number(
                db,
                QStringLiteral("select count(*) from sfts where sfid in (select id from sfjl where gb=0)"));
            const bool whole =
                open == 1 ? days == 3 && entries == 24 : open == 0 && days == 0 && entries == 0;
            return whole && halfClosed == 0 && keptWhileOpen == 0
                       ? QString()
                       : QStringLiteral(
                             "%1 open visits with %2 days and %3 entries; %4 closed visits without "
                             "their whole survey; %5 days kept with an open visit")
                             .arg(open)
                             .arg(days)
                             .arg(entries)
                             .arg(halfClosed)
                             .arg(keptWhileOpen);
        }};
    // Correcting an open visit's date and weight moves its weighing in the weight log in the
    // same transaction: the log holds one weighing, on the visit's day, of its weight.
    ops << Operation{
        "correct a visit's date",
        [](store::Database& db) {
            run(db, QStringLiteral("update personinf set csjd='孕妇', yq_jd='中期', mcyjrq='2026-07-01', "
                                   "yltz=55, high=160"));
            run(db, QStringLiteral("delete from tzjl"));
            visits::Visit v;
            v.date = kToday.addDays(-20);
            v.weightKg = 60;
            visits::addVisit(db, v);
        },
        [](store::Database& db) {
            for (int n = 1;; ++n) {
                visits::Visit v = *visits::openVisit(db);
                v.date = kToday.addDays(-20 + n % 7);
                v.weightKg = 60 + n % 5;
                visits::correctVisit(db, v);
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const QString visit = dump(db, {QStringLiteral("select rq, tz from sfjl where gb=0")});
            const QString log = dump(db, {QStringLiteral("select rq, tz from tzjl")});
            return visit == log
                       ? QString()
                       : QStringLiteral("the visit is\n%1but the weight log holds\n%2").arg(visit, log);
        }};
    ops << clientOperations();
    return ops;
}

// The clients beside the store the operation works on.
// The data folder whose key the "change password" operation changes, beside the round's store.
QString keyFolderOf(store::Database& db) {
    return QFileInfo(db.path()).dir().filePath(QStringLiteral("keys"));
}
const QString kOtherKey = QStringLiteral("她自己的密码 2");

store::ClientStores clientsOf(store::Database& db) {
    return store::ClientStores(db, QFileInfo(db.path()).absolutePath(), db.path(),
                               testsupport::defaultPassword());
}

// Every client store in `folder` opens whole and holds a named record with its fixed rows;
// their count, or -1 with `problem` set.
int wholeClientsIn(const QString& folder, QString* problem) {
    const QDir dir(folder);
    int n = 0;
    for (const QString& file : dir.entryList({QStringLiteral("*.dbz")}, QDir::Files)) {
        try {
            store::Database own(dir.filePath(file), testsupport::defaultPassword());
            store::Query q(own);
            q.setSql(QStringLiteral("PRAGMA integrity_check"));
            q.open();
            const QString integrity = q.scalar().asString();
            const qint64 fixed = number(own, QStringLiteral("select count(*) from lsyysfx"));
            const qint64 named =
                number(own, QStringLiteral("select count(*) from personinf where name <> ''"));
            const qint64 days = number(own, QStringLiteral("select count(*) from ts"));
            const qint64 entries = number(own, QStringLiteral("select count(*) from foodcheck"));
            if (integrity != QLatin1String("ok") || fixed != 14 || named != 1 || entries != 3 * days) {
                *problem =
                    QStringLiteral("client %1: integrity %2, %3 fixed rows, %4 names, %5 days, %6 entries")
                        .arg(file, integrity)
                        .arg(fixed)
                        .arg(named)
                        .arg(days)
                        .arg(entries);
                return -1;
            }
        } catch (const store::Error& e) {
            *problem = QStringLiteral("client %1 does not open: %2").arg(file, e.message());
            return -1;
        }
        ++n;
    }
    return n;
}

const QStringList kRestoreTables{QStringLiteral("select tsid from ts order by tsid"),
                                 QStringLiteral("select tc, swname, zl from foodcheck order by rowid")};

// The store's state in a file: its dump, or the failure to read it.
QString dumpOf(const QString& file) {
    try {
        store::Database db(file, testsupport::defaultPassword());
        return dump(db, kRestoreTables);
    } catch (const store::Error& e) {
        return QStringLiteral("cannot read %1: %2").arg(QFileInfo(file).fileName(), e.message());
    }
}

QList<Operation> clientOperations() {
    QList<Operation> ops;
    // Restores from two copies in turn, over and over: the store is always the one it was
    // or one of the copies, whole, and what each restore put aside is a whole store too.
    ops << Operation{
        "restore from a backup",
        [](store::Database& db) {
            const QDir dir = QFileInfo(db.path()).dir();
            addDays(db, 1, 30, 5);
            db.copyTo(dir.filePath(QStringLiteral("restore-a.dbz")));
            addDays(db, 31, 40, 5);
            db.copyTo(dir.filePath(QStringLiteral("restore-b.dbz")));
            addDays(db, 41, 42, 5);
        },
        [](store::Database& db) {
            const QDir dir = QFileInfo(db.path()).dir();
            const QString folder = dir.filePath(QStringLiteral("backup"));
            db.close();
            const QDateTime start(kToday, QTime(8, 0, 0));
            for (int n = 0;; ++n)
                store::restoreBackup(
                    dir.filePath(n % 2 ? QStringLiteral("restore-b.dbz") : QStringLiteral("restore-a.dbz")),
                    db.path(), folder, testsupport::defaultPassword(), start.addSecs(n));
        },
        [](const QString& filled) {
            const QDir dir = QFileInfo(filled).dir();
            return QStringList{dumpOf(filled), dumpOf(dir.filePath(QStringLiteral("restore-a.dbz"))),
                               dumpOf(dir.filePath(QStringLiteral("restore-b.dbz")))};
        },
        [](store::Database& db, const QStringList& expected) {
            QString problem = oneOf(dump(db, kRestoreTables), expected, "the restored store");
            QDir folder(QFileInfo(db.path()).dir().filePath(QStringLiteral("backup")));
            const QStringList aside =
                folder.entryList({QStringLiteral("*-before-restore-*.dbz")}, QDir::Files);
            // The newest few: every one is a link to, or a copy of, one of the same states.
            for (int i = std::max(0, int(aside.size()) - 3); problem.isEmpty() && i < aside.size(); ++i)
                problem = oneOf(dumpOf(folder.filePath(aside[i])), expected, "a store put aside");
            folder.removeRecursively(); // each round afresh
            return problem;
        }};
    // New clients one after another: each file in clients/ is a whole client, whatever
    // moment the kill came; a store cut short under its temporary name is no client.
    ops << Operation{"create a client", [](store::Database&) {},
                     [](store::Database& db) {
                         store::ClientStores clients = clientsOf(db);
                         const qint64 stamp = QDateTime::currentMSecsSinceEpoch();
                         for (int i = 0;; ++i)
                             clients.create(QStringLiteral("客户%1-%2").arg(stamp).arg(i));
                     },
                     [](const QString&) { return QStringList{}; },
                     [](store::Database& db, const QStringList&) {
                         store::ClientStores clients = clientsOf(db);
                         const int listed = int(clients.list().size()); // clears what was cut short
                         QString problem;
                         const int whole = wholeClientsIn(clients.clientsFolder(), &problem);
                         if (whole >= 0 && whole != listed)
                             problem = QStringLiteral("%1 whole clients, %2 listed").arg(whole).arg(listed);
                         QDir(clients.clientsFolder()).removeRecursively(); // each round afresh
                         return problem;
                     }};
    // A handed-over file taken in again and again: each file in clients/ is a whole client
    // with every day of the file, whatever moment the kill came.
    ops << Operation{
        "import a client",
        [](store::Database& db) {
            store::ClientStores clients = clientsOf(db);
            const store::ClientEntry a = clients.create(QStringLiteral("王芳"));
            clients.open(a.id);
            for (int day = 1; day <= 2; ++day) {
                store::Transaction t(db);
                run(db, QStringLiteral("insert into ts (tsid) values (%1)").arg(day));
                for (int i = 0; i < 3; ++i)
                    run(db,
                        QStringLiteral("insert into foodcheck (tc, swname, zl) values (%1, :n, 50)").arg(day),
                        {{QStringLiteral("n"), kRice}});
                t.commit();
            }
            clients.open(QString());
            clients.exportTo(a.id,
                             QFileInfo(db.path()).absoluteDir().filePath(QStringLiteral("handover.dbz")));
            QDir(clients.clientsFolder()).removeRecursively();
        },
        [](store::Database& db) {
            store::ClientStores clients = clientsOf(db);
            const QString file = QFileInfo(db.path()).absoluteDir().filePath(QStringLiteral("handover.dbz"));
            const qint64 stamp = QDateTime::currentMSecsSinceEpoch();
            for (int i = 0;; ++i)
                clients.importFrom(file, QStringLiteral("转入%1-%2").arg(stamp).arg(i));
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            store::ClientStores clients = clientsOf(db);
            const int listed = int(clients.list().size()); // clears what was cut short
            QString problem;
            const int whole = wholeClientsIn(clients.clientsFolder(), &problem);
            if (whole >= 0 && whole != listed)
                problem = QStringLiteral("%1 whole clients, %2 listed").arg(whole).arg(listed);
            const QDir dir(clients.clientsFolder());
            for (const QString& f : dir.entryList({QStringLiteral("*.dbz")}, QDir::Files)) {
                store::Database own(dir.filePath(f), testsupport::defaultPassword());
                if (number(own, QStringLiteral("select count(*) from ts")) != 2 && problem.isEmpty())
                    problem = QStringLiteral("client %1 lacks days of the file").arg(f);
            }
            QDir(clients.clientsFolder()).removeRecursively(); // each round afresh
            return problem;
        }};
    // Two clients put aside and brought back in turn: each is in clients/ or in deleted/,
    // never in both, never lost.
    ops << Operation{
        "delete a client",
        [](store::Database& db) {
            store::ClientStores clients = clientsOf(db);
            clients.create(QStringLiteral("王芳"));
            clients.create(QStringLiteral("李娜"));
        },
        [](store::Database& db) {
            store::ClientStores clients = clientsOf(db);
            for (;;) {
                for (const store::ClientEntry& e : clients.list())
                    clients.remove(e.id);
                for (const store::DeletedClient& d : clients.deleted())
                    clients.restore(d.key);
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            store::ClientStores clients = clientsOf(db);
            QString problem;
            const int here = wholeClientsIn(clients.clientsFolder(), &problem);
            const int aside =
                wholeClientsIn(QDir(clients.clientsFolder()).filePath(QStringLiteral("deleted")), &problem);
            if (here >= 0 && aside >= 0 && here + aside != 2)
                problem = QStringLiteral("%1 clients and %2 deleted, not 2 in all").arg(here).arg(aside);
            return problem;
        }};
    // Switching back and forth, writing a day of three entries in each client's record
    // and a food in the shared store at once: every store whole, every day whole.
    ops << Operation{
        "switch client",
        [](store::Database& db) {
            store::ClientStores clients = clientsOf(db);
            clients.create(QStringLiteral("王芳"));
            clients.create(QStringLiteral("李娜"));
        },
        [](store::Database& db) {
            store::ClientStores clients = clientsOf(db);
            const QList<store::ClientEntry> both = clients.list();
            for (int n = 0;; ++n) {
                clients.open(both[n % 2].id);
                store::Transaction t(db);
                run(db, QStringLiteral("insert into ts (tsid) select coalesce(max(tsid), 0) + 1 from ts"));
                for (int i = 0; i < 3; ++i)
                    run(db,
                        QStringLiteral("insert into foodcheck (tc, swname, zl) "
                                       "select max(tsid), :n, 50 from ts"),
                        {{QStringLiteral("n"), kRice}});
                run(db, QStringLiteral("insert into Foodnurti (foodid, foodname) values ('29000', :n)"),
                    {{QStringLiteral("n"), QStringLiteral("切换%1").arg(n)}});
                t.commit();
                clients.open(QString());
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            store::ClientStores clients = clientsOf(db);
            QString problem;
            const int whole = wholeClientsIn(clients.clientsFolder(), &problem);
            if (whole < 0)
                return problem;
            // Each food written went with its day, and each day with its food.
            qint64 days = 0;
            for (const store::ClientEntry& e : clients.list()) {
                store::Database own(QDir(clients.clientsFolder()).filePath(e.id + QStringLiteral(".dbz")),
                                    testsupport::defaultPassword());
                days += number(own, QStringLiteral("select count(*) from ts"));
                // The next round starts from the filled store again: so do the clients.
                run(own, QStringLiteral("delete from ts; delete from foodcheck;"));
            }
            const qint64 foods =
                number(db, QStringLiteral("select count(*) from Foodnurti where foodid = '29000'"));
            return foods == days ? QString()
                                 : QStringLiteral("%1 days in the clients, %2 foods in the shared store")
                                       .arg(days)
                                       .arg(foods);
        }};
    // The key of a whole data folder (shared store, two clients, their backups) changed
    // back and forth: after the start's settling, every store opens with the one key the
    // settings file names, and no staged copy is left.
    ops << Operation{
        "change password",
        [](store::Database& db) {
            const QString folder = keyFolderOf(db);
            QDir().mkpath(folder);
            db.copyTo(QDir(folder).filePath(QStringLiteral("yfdb.dbz")));
            store::Database shared(QDir(folder).filePath(QStringLiteral("yfdb.dbz")),
                                   testsupport::defaultPassword());
            store::ClientStores clients(shared, folder, shared.path(), testsupport::defaultPassword());
            clients.open(clients.create(QStringLiteral("王芳")).id);
            clients.create(QStringLiteral("李娜"));
            store::backupStores(shared, QDir(folder).filePath(QStringLiteral("backup")),
                                QDateTime::currentDateTime());
        },
        [](store::Database& db) {
            const QString folder = keyFolderOf(db);
            const QString settings = QDir(folder).filePath(QStringLiteral("nurelle.ini"));
            store::keychange::settleInterruptedChange(folder, settings);
            for (;;) {
                const QString now = common::Config(settings).value(common::Config::Key::StorePassword);
                const QString next = now == kOtherKey ? testsupport::defaultPassword() : kOtherKey;
                store::keychange::changeKey(folder, settings, now, next, false, {});
            }
        },
        [](const QString&) { return QStringList{}; },
        [](store::Database& db, const QStringList&) {
            const QString folder = keyFolderOf(db);
            const QString settings = QDir(folder).filePath(QStringLiteral("nurelle.ini"));
            store::keychange::settleInterruptedChange(folder, settings);
            const QString key = common::Config(settings).value(common::Config::Key::StorePassword);
            const QStringList files = store::keychange::storeFiles(folder);
            if (files.size() < 5)
                return QStringLiteral("only %1 stores in the folder").arg(files.size());
            for (const QString& file : files)
                if (!store::keychange::opensWith(file, key))
                    return QStringLiteral("%1 does not open with the key the settings name").arg(file);
            QStringList left;
            QDirIterator it(folder, {QStringLiteral("*.newkey")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                left << it.next();
            return left.isEmpty() ? QString() : QStringLiteral("staged copies left: %1").arg(left.join(u' '));
        },
        // A change of five stores takes a few hundred milliseconds (two key derivations each).
        1500000};
    return ops;
}

int rounds() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("NURELLE_CRASH_ROUNDS", &ok);
    return ok && n > 0 ? n : 4;
}

// The child: repeat the operation on the store until killed.
int runChild(const QString& opName, const QString& storePath) {
    common::setTodayOverride(kToday);
    store::Database db(storePath, testsupport::defaultPassword());
    for (const Operation& op : operations()) {
        if (QLatin1String(op.name) == opName) {
            db.handle();
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
            op.repeat(db);
        }
    }
    return 2;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private slots:
    void killedMidWrite_data();
    void killedMidWrite();
};

void TestCrashSafety::killedMidWrite_data() {
    QTest::addColumn<int>("index");
    const QList<Operation> ops = operations();
    for (int i = 0; i < ops.size(); ++i)
        QTest::newRow(ops[i].name) << i;
}

void TestCrashSafety::killedMidWrite() {
    QFETCH(int, index);
    const Operation op = operations().at(index);
    common::setTodayOverride(kToday);
    FixtureStore fixture;
    {
        auto db = fixture.open();
        op.fill(*db);
    }
    const QString filled = fixture.path();
    const QStringList expected = op.expected(filled);
    const quint64 seed = qEnvironmentVariableIsSet("NURELLE_CRASH_SEED")
                             ? qEnvironmentVariable("NURELLE_CRASH_SEED").toULongLong()
                             : 1216ull + quint64(index);
    std::mt19937_64 rng(seed);
    const QString copy = QDir(fixture.dir()).filePath(QStringLiteral("round.dbz"));
    int integrityFailures = 0;
    int halfOperations = 0;
    QStringList problems;
    QElapsedTimer clock;
    clock.start();
    const int n = rounds();
    for (int round = 0; round < n; ++round) {
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
        QVERIFY(QFile::copy(filled, copy));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QLatin1String(op.name), copy});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(20000), "the child did not start its work");
        // Somewhere within the next writes: up to 60 ms covers many whole operations.
        QThread::usleep(std::uniform_int_distribution<int>(0, op.killWithinUs)(rng));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // A hot journal is rolled back here. A store killed mid-upgrade is opened as the build
        // tool does, so the look does not upgrade it.
        store::Database db(copy, testsupport::defaultPassword(),
                           QLatin1String(op.name).contains(QLatin1String("upgrade"))
                               ? store::Database::Mode::CreateIfMissing
                               : store::Database::Mode::OpenExisting);
        store::Query integrity(db);
        integrity.setSql(QStringLiteral("PRAGMA integrity_check"));
        integrity.open();
        if (integrity.scalar().asString() != QLatin1String("ok")) {
            ++integrityFailures;
            problems
                << QStringLiteral("round %1: integrity %2").arg(round).arg(integrity.scalar().asString());
            continue;
        }
        const QString problem = op.check(db, expected);
        if (!problem.isEmpty()) {
            ++halfOperations;
            problems << QStringLiteral("round %1: %2").arg(round).arg(problem);
        }
    }
    qInfo("%s: %d kills, %d integrity failures, %d half operations, %lld ms (seed %llu)", op.name, n,
          integrityFailures, halfOperations, clock.elapsed(), seed);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.mid(0, 5).join(QLatin1Char('\n'))));
    common::setTodayOverride({});
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return runChild(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crash_safety.moc"
