#include "fixture_store.h"

#include "store/error.h"
#include "store/query.h"
#include "store/row_set.h"
#include "store/result_table_model.h"
#include "store/row_set_model.h"

#include <QSignalSpy>
#include <QTest>

using store::Error;
using store::RowSet;
using testsupport::FixtureStore;

namespace {
int count(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return static_cast<int>(q.scalar().asInt());
}

void addDay(RowSet& days, int tsid) {
    days.append();
    days.setField(QStringLiteral("tsid"), tsid);
    days.post();
}

// Leaves the current row of `set` the way `how` names: a move, a reload, a close, a new
// row or a delete.
void leaveBy(RowSet& set, const QString& how) {
    if (how == QLatin1String("next"))
        set.next();
    else if (how == QLatin1String("prior"))
        set.prior();
    else if (how == QLatin1String("first"))
        set.first();
    else if (how == QLatin1String("last"))
        set.last();
    else if (how == QLatin1String("setCurrentRow"))
        set.setCurrentRow(2);
    else if (how == QLatin1String("close"))
        set.close();
    else if (how == QLatin1String("open"))
        set.open();
    else if (how == QLatin1String("append"))
        set.append();
    else if (how == QLatin1String("remove"))
        set.remove();
    else
        QFAIL(qPrintable(how));
}

// The diet record's two sets: the days, and the entries that follow the current day.
struct DaysAndEntries {
    RowSet days;
    RowSet entries;
    explicit DaysAndEntries(store::Database& db)
        : days(db, QStringLiteral("ts")), entries(db, QStringLiteral("foodcheck")) {
        entries.setMaster(&days, QStringLiteral("tsid"), QStringLiteral("tc"));
        days.open();
        entries.open();
    }
};

void addEntry(RowSet& entries, const QString& food, double grams) {
    entries.append();
    entries.setField(QStringLiteral("swname"), food);
    entries.setField(QStringLiteral("zl"), grams);
    entries.post();
}
} // namespace

class TestRowSet : public QObject {
    Q_OBJECT
private slots:
    void appendPostWritesAtOnce();
    void editPostAndCancel();
    void leavingAChangedRowPostsIt();
    void removeKeepsAValidCurrentRow();
    void stateRules();
    void filterWithBoundValues();
    void detailFollowsMaster();
    void modelFollowsRowSet();
    void leavingThePendingRowPostsIt_data();
    void leavingThePendingRowPostsIt();
    void failedPostOnLeavingKeepsTheRow();
    void masterMovePostsDetailRows_data();
    void masterMovePostsDetailRows();
    void masterRefusesToMoveWhenDetailCannotPost();
    void detailNeedsAStoredMasterRow();
    void changeOfARowDeletedElsewhereFails_data();
    void changeOfARowDeletedElsewhereFails();
    void numberFieldsStoreNumbersOrNull_data();
    void numberFieldsStoreNumbersOrNull();
    void sqlWithNulIsAnError();
    void namesAreCheckedAndQuoted_data();
    void namesAreCheckedAndQuoted();
    void masterOpenReloadsDetailOnce();
    void resultSampleRows_data();
    void resultSampleRows();
    void resultSampleRowsFollowANewFill();
    void resultColumnsShownTheirWay();
};

void TestRowSet::appendPostWritesAtOnce() {
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    QCOMPARE(foods.recordCount(), 6);
    QCOMPARE(foods.fieldNames().size(), 23);

    QSignalSpy states(&foods, &RowSet::stateChanged);
    foods.append();
    QCOMPARE(foods.state(), RowSet::State::Insert);
    foods.setField(QStringLiteral("foodid"), QStringLiteral("04002"));
    foods.setField(QStringLiteral("FoodName"), QStringLiteral("菠菜"));
    foods.setField(QStringLiteral("energy"), QStringLiteral("28")); // typed text, a REAL column
    QCOMPARE(foods.field(QStringLiteral("foodname")).asString(), QStringLiteral("菠菜"));
    foods.post();
    QCOMPARE(foods.state(), RowSet::State::Browse);
    QCOMPARE(states.count(), 2);

    QCOMPARE(foods.recordCount(), 7);
    QCOMPARE(foods.currentRow(), 6);
    QCOMPARE(foods.field(QStringLiteral("energy")).variant().typeId(), int(QMetaType::Double));
    QVERIFY(foods.field(QStringLiteral("protein")).isNull());
    // Another connection sees it: the row is in the store, not only in the set.
    auto other = fixture.open();
    QCOMPARE(count(*other,
                   QStringLiteral("select count(*) from foodnurti where foodname = '菠菜' and energy = 28")),
             1);
}

void TestRowSet::editPostAndCancel() {
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.setOrderBy(QStringLiteral("foodid"));
    foods.open();
    foods.setCurrentRow(1); // 豆腐
    QSignalSpy changed(&foods, &RowSet::rowChanged);

    foods.edit();
    foods.setField(QStringLiteral("energy"), 85.5);
    foods.cancel();
    QCOMPARE(foods.field(QStringLiteral("energy")).asDouble(), 84.0);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti where energy = 84")), 1);

    foods.edit();
    foods.setField(QStringLiteral("energy"), 85.5);
    foods.post();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(foods.field(QStringLiteral("energy")).asString(), QStringLiteral("85.5"));
    QCOMPARE(
        count(*db, QStringLiteral("select count(*) from foodnurti where foodid = '03001' and energy = 85.5")),
        1);
    // Only the changed row was touched.
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti where energy = 85.5")), 1);
}

void TestRowSet::leavingAChangedRowPostsIt() {
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    foods.edit();
    foods.setField(QStringLiteral("dm"), QStringLiteral("XX"));
    foods.next();
    QCOMPARE(foods.state(), RowSet::State::Browse);
    QCOMPARE(foods.currentRow(), 1);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti where dm = 'XX'")), 1);
}

void TestRowSet::removeKeepsAValidCurrentRow() {
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    foods.last();
    const QString lastName = foods.field(QStringLiteral("foodname")).asString();
    foods.remove();
    QCOMPARE(foods.recordCount(), 5);
    QCOMPARE(foods.currentRow(), 4);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti")), 5);
    store::Query q(*db);
    q.setSql(QStringLiteral("select count(*) from foodnurti where foodname = :n"));
    q.bind(QStringLiteral("n"), lastName);
    q.open();
    QCOMPARE(q.scalar().asInt(), 0);

    // Deleting a row that is being added only drops it.
    foods.append();
    foods.setField(QStringLiteral("foodname"), QStringLiteral("临时"));
    foods.remove();
    QCOMPARE(foods.recordCount(), 5);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti")), 5);

    while (!foods.isEmpty())
        foods.remove();
    QVERIFY(foods.eof());
    QCOMPARE(foods.currentRow(), -1);
    QVERIFY_THROWS_EXCEPTION(Error, foods.remove());
    QVERIFY_THROWS_EXCEPTION(Error, foods.field(QStringLiteral("foodname")));
}

void TestRowSet::stateRules() {
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet days(*db, QStringLiteral("ts"));
    QVERIFY_THROWS_EXCEPTION(Error, days.append()); // not open
    days.open();
    QVERIFY(days.isEmpty());
    QVERIFY_THROWS_EXCEPTION(Error, days.setField(QStringLiteral("tsid"), 1)); // browsing
    QVERIFY_THROWS_EXCEPTION(Error, days.edit());                              // no row
    days.append();
    QVERIFY_THROWS_EXCEPTION(Error, days.setField(QStringLiteral("nosuch"), 1));
    days.setField(QStringLiteral("tsid"), 1);
    days.post();
    // A failing post reports the store's error and leaves the row pending, not lost.
    days.append();
    days.setField(QStringLiteral("tsid"), 1);
    QVERIFY_THROWS_EXCEPTION(Error, days.post());
    QCOMPARE(days.state(), RowSet::State::Insert);
    days.setField(QStringLiteral("tsid"), 2);
    days.post();
    QCOMPARE(count(*db, QStringLiteral("select count(*) from ts")), 2);
}

void TestRowSet::filterWithBoundValues() {
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.setFilter(QStringLiteral("foodname like :lsfn"),
                    {{QStringLiteral("lsfn"), QStringLiteral("%代表值%")}});
    foods.setOrderBy(QStringLiteral("energy desc"));
    foods.open();
    QCOMPARE(foods.recordCount(), 5);
    QCOMPARE(foods.field(QStringLiteral("foodname")).asString(), QStringLiteral("稻米（代表值）"));
    foods.setFilter(QStringLiteral("foodname like :lsfn"),
                    {{QStringLiteral("lsfn"), QStringLiteral("%' or 1=1 --")}});
    foods.open();
    QCOMPARE(foods.recordCount(), 0);
}

void TestRowSet::detailFollowsMaster() {
    FixtureStore fixture;
    auto db = fixture.open();
    DaysAndEntries sets(*db);
    RowSet& days = sets.days;
    RowSet& entries = sets.entries;
    QVERIFY(entries.isEmpty());
    QVERIFY_THROWS_EXCEPTION(Error, entries.append()); // no day to add to

    addDay(days, 1);
    QVERIFY(entries.isEmpty());
    addEntry(entries, QStringLiteral("稻米（代表值）"), 150);
    addEntry(entries, QStringLiteral("鸡蛋（代表值）"), 50);
    addDay(days, 3);
    QVERIFY(entries.isEmpty()); // the new day has no entries yet
    addEntry(entries, QStringLiteral("苹果（代表值）"), 200);
    QCOMPARE(entries.field(QStringLiteral("tc")).asInt(), 3);

    days.first();
    QCOMPARE(entries.recordCount(), 2);
    QCOMPARE(entries.fieldAt(1, QStringLiteral("swname")).asString(), QStringLiteral("鸡蛋（代表值）"));
    days.last();
    QCOMPARE(entries.recordCount(), 1);
    QCOMPARE(entries.field(QStringLiteral("zl")).asDouble(), 200.0);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck where tc = 1")), 2);
}

void TestRowSet::modelFollowsRowSet() {
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    store::RowSetModel model(&foods, {{QStringLiteral("foodname"), QStringLiteral("食物名称")},
                                      {QStringLiteral("energy"), QStringLiteral("能量")}});
    QCOMPARE(model.rowCount(), 0);
    foods.open();
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("能量"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("346"));
    foods.append();
    foods.setField(QStringLiteral("foodname"), QStringLiteral("菠菜"));
    foods.post();
    QCOMPARE(model.rowCount(), 7);
    QCOMPARE(model.data(model.index(6, 0)).toString(), QStringLiteral("菠菜"));
    foods.remove();
    QCOMPARE(model.rowCount(), 6);
}

// Every way of leaving a row being changed stores the change first.
void TestRowSet::leavingThePendingRowPostsIt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("onLastRow");
    for (const char* how : {"next", "prior", "first", "last", "setCurrentRow", "close", "open", "append"}) {
        QTest::addRow("%s from the last row", how) << QString::fromLatin1(how) << true;
        QTest::addRow("%s from the first row", how) << QString::fromLatin1(how) << false;
    }
}

void TestRowSet::leavingThePendingRowPostsIt() {
    QFETCH(QString, how);
    QFETCH(bool, onLastRow);
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    onLastRow ? foods.last() : foods.first();
    foods.edit();
    foods.setField(QStringLiteral("dm"), QStringLiteral("ZZ"));
    leaveBy(foods, how);
    QVERIFY(foods.state() != RowSet::State::Edit);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti where dm = 'ZZ'")), 1);
}

void TestRowSet::failedPostOnLeavingKeepsTheRow() {
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet days(*db, QStringLiteral("ts"));
    days.open();
    addDay(days, 1);
    days.append();
    days.setField(QStringLiteral("tsid"), 1); // taken: the post must fail
    QVERIFY_THROWS_EXCEPTION(Error, days.next());
    QCOMPARE(days.state(), RowSet::State::Insert);
    QVERIFY_THROWS_EXCEPTION(Error, days.close());
    QCOMPARE(days.state(), RowSet::State::Insert);
    QCOMPARE(days.field(QStringLiteral("tsid")).asInt(), 1);
    days.setField(QStringLiteral("tsid"), 2);
    days.close();
    QCOMPARE(count(*db, QStringLiteral("select count(*) from ts")), 2);
}

void TestRowSet::masterMovePostsDetailRows_data() {
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("how");
    for (const char* how : {"last", "open", "close", "append", "remove"}) {
        QTest::addRow("insert, master %s", how) << false << QString::fromLatin1(how);
        QTest::addRow("edit, master %s", how) << true << QString::fromLatin1(how);
    }
}

void TestRowSet::masterMovePostsDetailRows() {
    QFETCH(bool, editing);
    QFETCH(QString, how);
    FixtureStore fixture;
    auto db = fixture.open();
    DaysAndEntries sets(*db);
    RowSet& days = sets.days;
    RowSet& entries = sets.entries;
    addDay(days, 1);
    addDay(days, 2);
    days.first();
    if (editing) {
        addEntry(entries, QStringLiteral("稻米（代表值）"), 100);
        entries.edit();
    } else {
        entries.append();
        entries.setField(QStringLiteral("swname"), QStringLiteral("稻米（代表值）"));
    }
    entries.setField(QStringLiteral("zl"), 123.5);
    leaveBy(days, how);
    QCOMPARE(entries.state() == RowSet::State::Inactive ? RowSet::State::Browse : entries.state(),
             RowSet::State::Browse);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck where tc = 1 and zl = 123.5")), 1);
}

void TestRowSet::masterRefusesToMoveWhenDetailCannotPost() {
    FixtureStore fixture;
    auto db = fixture.open();
    db->exec(QStringLiteral("create trigger no_big before insert on foodcheck when new.zl > 1000 "
                            "begin select raise(abort, 'too heavy'); end;"));
    DaysAndEntries sets(*db);
    RowSet& days = sets.days;
    RowSet& entries = sets.entries;
    addDay(days, 1);
    addDay(days, 2);
    days.first();
    entries.append();
    entries.setField(QStringLiteral("zl"), 5000.0);
    QVERIFY_THROWS_EXCEPTION(Error, days.last());
    QCOMPARE(days.currentRow(), 0); // the master stayed
    QCOMPARE(entries.state(), RowSet::State::Insert);
    QCOMPARE(entries.field(QStringLiteral("zl")).asDouble(), 5000.0);
    entries.setField(QStringLiteral("zl"), 500.0);
    days.last();
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck where tc = 1 and zl = 500")), 1);
}

void TestRowSet::detailNeedsAStoredMasterRow() {
    FixtureStore fixture;
    auto db = fixture.open();
    DaysAndEntries sets(*db);
    RowSet& days = sets.days;
    RowSet& entries = sets.entries;
    addDay(days, 1);
    days.append();
    days.setField(QStringLiteral("tsid"), 9);
    QVERIFY_THROWS_EXCEPTION(Error, entries.append());
    days.cancel();
    days.edit();
    QVERIFY_THROWS_EXCEPTION(Error, entries.append());
    days.cancel();
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodcheck where tc = 9")), 0);
    entries.append(); // browsing day 1 again: allowed
    QCOMPARE(entries.field(QStringLiteral("tc")).asInt(), 1);
}

void TestRowSet::changeOfARowDeletedElsewhereFails_data() {
    QTest::addColumn<bool>("removing");
    QTest::newRow("edit and post") << false;
    QTest::newRow("remove") << true;
}

void TestRowSet::changeOfARowDeletedElsewhereFails() {
    QFETCH(bool, removing);
    FixtureStore fixture;
    auto db = fixture.open();
    auto other = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    const QString name = foods.field(QStringLiteral("foodname")).asString();
    other->exec(QStringLiteral("delete from foodnurti where rowid = (select min(rowid) from foodnurti);"));
    try {
        if (removing) {
            foods.remove();
        } else {
            foods.edit();
            foods.setField(QStringLiteral("dm"), QStringLiteral("ZZ"));
            foods.post();
        }
        QFAIL("a change of a deleted row went through");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), Error::Kind::Gone);
    }
    // The set tells the truth: the row is gone from it too, and nothing was written.
    QCOMPARE(foods.state(), RowSet::State::Browse);
    QCOMPARE(foods.recordCount(), 5);
    for (int r = 0; r < foods.recordCount(); ++r)
        QVERIFY(foods.fieldAt(r, QStringLiteral("foodname")).asString() != name);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti")), 5);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti where dm = 'ZZ'")), 0);
    foods.remove(); // the remaining rows behave as before
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti")), 4);
}

void TestRowSet::numberFieldsStoreNumbersOrNull_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storedType"); // typeof() in the store; empty: refused
    QTest::addColumn<double>("number");
    QTest::newRow("empty text") << QVariant(QString()) << QStringLiteral("null") << 0.0;
    QTest::newRow("blank text") << QVariant(QStringLiteral("  ")) << QStringLiteral("null") << 0.0;
    QTest::newRow("number text") << QVariant(QStringLiteral(" 301.5 ")) << QStringLiteral("real") << 301.5;
    QTest::newRow("whole number text") << QVariant(QStringLiteral("12")) << QStringLiteral("real") << 12.0;
    QTest::newRow("double") << QVariant(350.25) << QStringLiteral("real") << 350.25;
    QTest::newRow("int") << QVariant(7) << QStringLiteral("real") << 7.0;
    QTest::newRow("null") << QVariant() << QStringLiteral("null") << 0.0;
    QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << QString() << 0.0;
    QTest::newRow("comma decimal") << QVariant(QStringLiteral("1,5")) << QString() << 0.0;
    QTest::newRow("overflow") << QVariant(QStringLiteral("1e999")) << QString() << 0.0;
    QTest::newRow("quote") << QVariant(QStringLiteral("1'; drop table ts; --")) << QString() << 0.0;
}

void TestRowSet::numberFieldsStoreNumbersOrNull() {
    QFETCH(QVariant, value);
    QFETCH(QString, storedType);
    QFETCH(double, number);
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    foods.append();
    foods.setField(QStringLiteral("foodname"), QStringLiteral("测试食物"));
    if (storedType.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(Error, foods.setField(QStringLiteral("energy"), value));
        foods.post();
        QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti where foodname = '测试食物' "
                                           "and energy is null")),
                 1);
        return;
    }
    foods.setField(QStringLiteral("energy"), value);
    foods.post();
    store::Query q(*db);
    q.setSql(QStringLiteral("select typeof(energy) as t, energy from foodnurti where foodname = '测试食物'"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("t")).asString(), storedType);
    QCOMPARE(q.field(QStringLiteral("energy")).asDouble(), number);
    // An emptied number is no longer "more than 300" by text comparison.
    QCOMPARE(count(*db, QStringLiteral("select count(*) from foodnurti where foodname = '测试食物' "
                                       "and energy > 300")),
             number > 300 ? 1 : 0);
}

void TestRowSet::sqlWithNulIsAnError() {
    FixtureStore fixture;
    auto db = fixture.open();
    store::Query q(*db);
    q.setSql(QStringLiteral("select 1;") + QChar(u'\0') + QStringLiteral("select 2;"));
    QVERIFY_THROWS_EXCEPTION(Error, q.open());
    q.setSql(QString(QChar(u'\0')));
    QVERIFY_THROWS_EXCEPTION(Error, q.execute());
}

void TestRowSet::namesAreCheckedAndQuoted_data() {
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("detailField");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain order") << QStringLiteral("energy") << QString() << true;
    QTest::newRow("two fields, directions")
        << QStringLiteral("foodkind asc, energy DESC") << QString() << true;
    QTest::newRow("rowid") << QStringLiteral("rowid") << QString() << true;
    QTest::newRow("unknown field") << QStringLiteral("energyy") << QString() << false;
    QTest::newRow("expression") << QStringLiteral("energy + 0") << QString() << false;
    QTest::newRow("injection") << QStringLiteral("1; drop table ts") << QString() << false;
    QTest::newRow("quote in name") << QStringLiteral("\"energy\"") << QString() << false;
    QTest::newRow("unknown detail field") << QString() << QStringLiteral("nosuch") << false;
    QTest::newRow("quoted detail field") << QString() << QStringLiteral("tc\" or 1=1 --") << false;
}

void TestRowSet::namesAreCheckedAndQuoted() {
    QFETCH(QString, orderBy);
    QFETCH(QString, detailField);
    QFETCH(bool, accepted);
    FixtureStore fixture;
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    RowSet days(*db, QStringLiteral("ts"));
    RowSet entries(*db, QStringLiteral("foodcheck"));
    RowSet& tested = detailField.isEmpty() ? foods : entries;
    if (!orderBy.isEmpty())
        foods.setOrderBy(orderBy);
    if (!detailField.isEmpty()) {
        days.open();
        entries.setMaster(&days, QStringLiteral("tsid"), detailField);
    }
    if (accepted) {
        tested.open();
        QCOMPARE(tested.recordCount(), 6);
    } else {
        QVERIFY_THROWS_EXCEPTION(Error, tested.open());
    }
    QCOMPARE(count(*db, QStringLiteral("select count(*) from sqlite_master where name = 'ts'")), 1);
    QCOMPARE(store::quoteName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

void TestRowSet::masterOpenReloadsDetailOnce() {
    FixtureStore fixture;
    auto db = fixture.open();
    DaysAndEntries sets(*db);
    RowSet& days = sets.days;
    RowSet& entries = sets.entries;
    addDay(days, 1);
    QSignalSpy reloads(&entries, &RowSet::reset);
    days.open();
    QCOMPARE(reloads.count(), 1);
    days.last();
    QCOMPARE(reloads.count(), 1); // already on the last row: nothing to follow
}

namespace {
// A result model over literal rows: a text column `name` and a number column `n`.
QList<store::ResultTableModel::Column> nameAndNumber() {
    return {{QStringLiteral("name"), QStringLiteral("名称")}, {QStringLiteral("n"), QStringLiteral("数")}};
}

QString valuesSql(const QString& rows) {
    return QStringLiteral("with t(name, n) as (values %1) select name, n from t").arg(rows);
}
} // namespace

// The rows a grid measures for a column's width, as shown: the longest texts (by bytes),
// or the largest and smallest numbers and rows spread over the result.
void TestRowSet::resultSampleRows_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("sortColumn"); // -1: unsorted
    QTest::addColumn<QList<int>>("expected");

    const QString six = QStringLiteral("('米', 5), ('小米粥', -2), ('米饭（蒸）', 40.25), ('粳米', NULL), "
                                       "(NULL, 7), ('糯米', 1)");
    QTest::newRow("two longest texts") << six << 0 << 2 << -1 << QList<int>{1, 2};
    // Largest (row 2) and smallest (row 1), then every third row from the first.
    QTest::newRow("numbers: extremes and spread") << six << 1 << 2 << -1 << QList<int>{0, 1, 2, 3};
    QTest::newRow("count beyond the rows") << six << 0 << 10 << -1 << QList<int>{0, 1, 2, 3, 5};
    // Sorted by number, NULL first: the same read rows, at their shown places.
    QTest::newRow("texts after sorting") << six << 0 << 2 << 1 << QList<int>{1, 5};
    QTest::newRow("no values in the column") << QStringLiteral("('a', NULL), ('b', NULL)") << 1 << 3 << -1
                                             << QList<int>{};
}

void TestRowSet::resultSampleRows() {
    QFETCH(QString, rows);
    QFETCH(int, column);
    QFETCH(int, count);
    QFETCH(int, sortColumn);
    QFETCH(QList<int>, expected);
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    store::ResultTableModel model(*db, nameAndNumber());
    model.setQuery(valuesSql(rows));
    if (sortColumn >= 0)
        model.sort(sortColumn, Qt::AscendingOrder);
    QCOMPARE(model.sampleRows(column, count), expected);
}

// Samples are taken once per fill: a new fill must not be measured by the old rows.
void TestRowSet::resultSampleRowsFollowANewFill() {
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    store::ResultTableModel model(*db, nameAndNumber());
    model.setQuery(valuesSql(QStringLiteral("('很长的食物名称', 1), ('短', 2), ('中等名称', 3)")));
    QCOMPARE(model.sampleRows(0, 1), QList<int>{0});
    model.setQuery(valuesSql(QStringLiteral("('短', 1), ('中等名称', 2), ('更长的食物名称啊', 3)")));
    QCOMPARE(model.sampleRows(0, 1), QList<int>{2});
    QCOMPARE(model.sampleRows(1, 1), (QList<int>{0, 2}));
    model.clear();
    QCOMPARE(model.sampleRows(0, 1), QList<int>{});
}

// A column's own alignment and format change how its cells are shown, not what they hold
// nor how they sort; the other columns stand by their values.
void TestRowSet::resultColumnsShownTheirWay() {
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    store::ResultTableModel model(*db, nameAndNumber());
    model.setFormat(0, [](const QString& stored) { return QStringLiteral("<%1>").arg(stored); });
    model.setAlignment(1, Qt::AlignCenter);
    model.setQuery(valuesSql(QStringLiteral("('乙', 2.5), ('甲', NULL), (NULL, 10)")));
    model.sort(1, Qt::DescendingOrder);

    const auto shown = [&](int row, int column) { return model.index(row, column).data().toString(); };
    QCOMPARE(shown(0, 0), QStringLiteral("<>"));
    QCOMPARE(shown(1, 0), QStringLiteral("<乙>"));
    QCOMPARE(shown(2, 0), QStringLiteral("<甲>"));
    QCOMPARE(model.text(1, 0), QStringLiteral("<乙>"));
    QCOMPARE(model.value(1, 0).toString(), QStringLiteral("乙"));
    QCOMPARE(shown(0, 1), QStringLiteral("10"));
    QCOMPARE(shown(2, 1), QString());

    const auto alignment = [&](int row, int column) {
        return model.index(row, column).data(Qt::TextAlignmentRole).toInt();
    };
    QCOMPARE(alignment(1, 0), int(Qt::AlignVCenter | Qt::AlignLeft));
    QCOMPARE(alignment(0, 1), int(Qt::AlignCenter));
    QCOMPARE(alignment(2, 1), int(Qt::AlignCenter));
}

QTEST_GUILESS_MAIN(TestRowSet)
#include "test_row_set.moc"
