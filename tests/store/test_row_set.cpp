#include "fixture_store.h"

#include "store/error.h"
#include "store/query.h"
#include "store/row_set.h"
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
    RowSet days(*db, QStringLiteral("ts"));
    RowSet entries(*db, QStringLiteral("foodcheck"));
    entries.setMaster(&days, QStringLiteral("tsid"), QStringLiteral("tc"));
    days.open();
    entries.open();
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

QTEST_GUILESS_MAIN(TestRowSet)
#include "test_row_set.moc"
