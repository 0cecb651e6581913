// The grid model over a row set: sorting by a column (numbers as numbers), the way
// between shown rows and the set's rows, and edits in place through a check.
#include "fixture_store.h"

#include "store/row_set.h"
#include "store/row_set_model.h"

#include <QLocale>
#include <QTest>

using store::RowSet;
using store::RowSetModel;
using testsupport::FixtureStore;

// Drives a grid model over a row set read from a fixture store and checks what a view would see:
// titles, alignment, order, row mapping and edits. Each test opens its own store, opens the
// Foodnurti set and only then builds the model on a pointer to that set. Later changes go through
// the set or through the model, and the test compares the two sides by translating row numbers
// between them. Functions ending in _data supply the rows that the test of the same name fetches
// with QFETCH.
class TestRowSetModel : public QObject {
    Q_OBJECT
private slots:
    void titlesAndAlignment();
    void sortsAsShown_data();
    void sortsAsShown();
    void sortFollowsAChangedRow();
    void editsReachTheSetsRow_data();
    void editsReachTheSetsRow();
};

namespace {

QList<RowSetModel::Column> nameAndEnergy() {
    // The trailing true marks energy as a number column: the tests expect it right-aligned and
    // sorted by value, while the name column without it is left-aligned.
    return {{QStringLiteral("foodname"), QStringLiteral("食物名称")},
            {QStringLiteral("energy"), QStringLiteral("能量\n千卡"), true}};
}

// The appended row is still current after the post, which sortFollowsAChangedRow relies on when it
// asks for currentRow. An empty energy is never set, so the field keeps whatever a new row starts
// with instead of receiving an empty text.
void addFood(RowSet& foods, const QString& name, const QString& energy) {
    foods.append();
    foods.setField(QStringLiteral("foodname"), name);
    if (!energy.isEmpty())
        foods.setField(QStringLiteral("energy"), energy);
    foods.post();
}

// The shown texts of a column, top to bottom.
QStringList shown(const RowSetModel& model, int column) {
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.data(model.index(r, column)).toString();
    return texts;
}

} // namespace

void TestRowSetModel::titlesAndAlignment() {
    // Locals are destroyed in reverse order, so the model goes before the set it points to, the
    // set before its database, and the database before the fixture. Keep this order of
    // declaration.
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    RowSetModel model(&foods, nameAndEnergy());
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("能量\n千卡"));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::InitialSortOrderRole).toInt(), int(Qt::AscendingOrder));
    // The lookup ignores case, and a field that has no column gives -1.
    QCOMPARE(model.columnOf(QStringLiteral("ENERGY")), 1);
    QCOMPARE(model.columnOf(QStringLiteral("protein")), -1);
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignVCenter | Qt::AlignLeft));
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignVCenter | Qt::AlignRight));
    // Only the horizontal part is passed; the model adds the vertical centring itself.
    model.setAlignment(0, Qt::AlignHCenter);
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignVCenter | Qt::AlignHCenter));
}

void TestRowSetModel::sortsAsShown_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::newRow("energy up") << 1 << int(Qt::AscendingOrder);
    QTest::newRow("energy down") << 1 << int(Qt::DescendingOrder);
    QTest::newRow("name up") << 0 << int(Qt::AscendingOrder);
}

void TestRowSetModel::sortsAsShown() {
    QFETCH(int, column);
    QFETCH(int, order);
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    // As texts "100" < "9.5" and an empty value is not a number: both must still sort right.
    addFood(foods, QStringLiteral("测试甲"), QStringLiteral("100"));
    addFood(foods, QStringLiteral("测试乙"), QStringLiteral("9.5"));
    addFood(foods, QStringLiteral("测试丙"), {});
    RowSetModel model(&foods, nameAndEnergy());
    // Kept for its size only: sorting may move rows but not drop or repeat them.
    const QStringList before = shown(model, column);
    model.sort(column, Qt::SortOrder(order));

    const QStringList after = shown(model, column);
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i + 1 < after.size(); ++i) {
        QString a = after[i];
        QString b = after[i + 1];
        // Swapping lets one ascending check serve both orders. Going down, the neighbours "100"
        // and "9.5" become a = 9.5 and b = 100, and 9.5 <= 100 holds; an empty value at the bottom
        // becomes a and passes as well.
        if (order == Qt::DescendingOrder)
            std::swap(a, b);
        if (column == 1) {
            // Empty values first going up; then numbers by value.
            QVERIFY2(a.isEmpty() || (!b.isEmpty() && QLocale::c().toDouble(a) <= QLocale::c().toDouble(b)),
                     qPrintable(after.join(u' ')));
        }
    }
    if (column == 1) {
        const qsizetype hundred = after.indexOf(QStringLiteral("100"));
        const qsizetype nineAndAHalf = after.indexOf(QStringLiteral("9.5"));
        // indexOf gives -1 for a missing text, which would otherwise count as a place before every
        // row in the comparison below.
        QVERIFY(hundred >= 0 && nineAndAHalf >= 0);
        QCOMPARE(nineAndAHalf < hundred, order == Qt::AscendingOrder);
    }
    // Every shown row is a row of the set, each once, and the two ways agree.
    QList<int> seen;
    for (int r = 0; r < model.rowCount(); ++r) {
        const int setRow = model.rowSetRow(r);
        QVERIFY(setRow >= 0 && setRow < foods.recordCount());
        QVERIFY(!seen.contains(setRow));
        seen << setRow;
        QCOMPARE(model.gridRow(setRow), r);
        QCOMPARE(model.data(model.index(r, 0)).toString(),
                 foods.fieldAt(setRow, QStringLiteral("foodname")).asString());
    }
    // One past the last shown row, and a negative set row, both map to -1.
    QCOMPARE(model.rowSetRow(model.rowCount()), -1);
    QCOMPARE(model.gridRow(-1), -1);
}

void TestRowSetModel::sortFollowsAChangedRow() {
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    addFood(foods, QStringLiteral("测试甲"), QStringLiteral("0.5"));
    RowSetModel model(&foods, nameAndEnergy());
    model.sort(1, Qt::DescendingOrder);
    const int setRow = foods.currentRow();
    // Going down, empty energies sort below 0.5, so this also needs a fixture table without any.
    QCOMPARE(model.gridRow(setRow), model.rowCount() - 1); // the least energy, at the bottom
    foods.edit();
    foods.setField(QStringLiteral("energy"), QStringLiteral("99999"));
    foods.post();
    // No second call to sort: posting the edit alone has to move the row. The current row is asked
    // for again, so the check does not depend on the earlier number.
    QCOMPARE(model.gridRow(foods.currentRow()), 0); // now the most, at the top
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("测试甲"));
    // A new fill keeps the order asked for.
    foods.open();
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("测试甲"));
}

void TestRowSetModel::editsReachTheSetsRow_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("kept") << true;
    QTest::newRow("refused") << false;
}

void TestRowSetModel::editsReachTheSetsRow() {
    QFETCH(bool, accept);
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    RowSet foods(*db, QStringLiteral("Foodnurti"));
    foods.open();
    RowSetModel model(&foods, nameAndEnergy());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    // Neither a row nor the -1 used for no row, so a check that was never called cannot match
    // setRow.
    int calledRow = -2;
    QString calledField, calledText;
    // The check captures locals by reference, so it must not be called after they are gone.
    model.setEditable(0, [&](int row, const QString& field, const QString& text) {
        calledRow = row;
        calledField = field;
        calledText = text;
        return accept;
    });
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    // Once sorted, shown row 0 can stand for a different set row, which lets the calledRow
    // comparison tell the two numberings apart.
    model.sort(1, Qt::DescendingOrder);
    const int shownRow = 0;
    const int setRow = model.rowSetRow(shownRow);
    QCOMPARE(model.data(model.index(shownRow, 0), Qt::EditRole),
             model.data(model.index(shownRow, 0), Qt::DisplayRole));
    // setData returns the check's own answer, so the refused case expects false.
    QCOMPARE(model.setData(model.index(shownRow, 0), QStringLiteral("新名称")), accept);
    // The check is told the set's row, not the row as shown.
    QCOMPARE(calledRow, setRow);
    QCOMPARE(calledField, QStringLiteral("foodname"));
    QCOMPARE(calledText, QStringLiteral("新名称"));
    // Editing was enabled for column 0 only, so setData itself refuses column 1, whatever a view
    // does with the flags.
    QVERIFY(!model.setData(model.index(shownRow, 1), QStringLiteral("1")));
    // A check that throws leaves the model ready for the next edit.
    model.setEditable(0, [](int, const QString&, const QString&) -> bool { throw std::runtime_error("no"); });
    // The exception must pass through setData to the caller, not turn into a false result.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, model.setData(model.index(0, 0), QStringLiteral("x")));
    model.setEditable(0, [](int, const QString&, const QString&) { return true; });
    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("y")));
}

// Runs on QCoreApplication, so no display is needed. The moc include after it is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRowSetModel)
#include "test_row_set_model.moc"
