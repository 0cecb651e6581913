#include "food_fixture.h"

#include "store/field.h"

#include <QTest>

namespace foodtest {

FoodFixture::FoodFixture() {
    if (!store.isValid())
        qFatal("the fixture store could not be copied");
    db = store.open();
    db->exec(QStringLiteral(
        "insert into Foodnurti (foodid, foodname, dm, foodkind, foodish, energy, protein, fat, carbohydra,"
        " water, vitb1, vitb2) values"
        " ('01010', '大米', 'DM', '01', 100, 347, 7.4, 0.8, 77.9, 13.3, 0.11, 0.05),"
        " ('01011', '糯米', 'NM', '01', 100, 350, 7.3, 1, 78.3, 12.6, 0.11, 0.04),"
        " ('10001', 'AD钙奶', 'ADGN', '10', 100, 60, 1.2, 1.5, 10.1, 86, 0, 0.02),"
        " ('19001', '白砂糖', 'BST', '19', 100, 400, 0, 0, 99.9, 0.1, 0, 0),"
        " ('13001', '强化营养粉', 'QHYYF', '13', 100, 420, 20, 12, 60, 3, 0.2, 2.5);"
        "insert into foodkind (foodkindid, foodkindname) values ('21', '其他');"));
}

int FoodFixture::count(const QString& sql) const {
    store::Query q(*db);
    q.setSql(sql);
    q.open();
    return static_cast<int>(q.scalar().asInt());
}

QStringList FoodFixture::names(const QString& sql) const {
    store::Query q(*db);
    q.setSql(sql);
    q.open();
    QStringList result;
    for (q.first(); !q.eof(); q.next())
        result << q.field(QStringLiteral("foodname")).asString();
    return result;
}

QString FoodFixture::field(const QString& foodName, const QString& fieldName) const {
    store::Query q(*db);
    q.setSql(QStringLiteral("select * from Foodnurti where foodname = :n"));
    q.bind(QStringLiteral("n"), foodName);
    q.open();
    return q.eof() ? QString() : q.field(fieldName).asString();
}

} // namespace foodtest
