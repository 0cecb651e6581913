// The profile's reads and writes against the store that carry a rule of their own: what
// 清空 empties and what it keeps, and what the weight log is judged against when no
// profile is stored.
#include "fixture_store.h"

#include "profile/profile_store.h"
#include "store/database.h"
#include "store/query.h"

#include <QTest>

using testsupport::FixtureStore;

namespace {

// Every field of personinf with a value of its type that no default would give.
const QList<QPair<QString, QVariant>> kFilledProfile{
    {QStringLiteral("name"), QStringLiteral("王芳")},
    {QStringLiteral("age"), 28.0},
    {QStringLiteral("high"), 160.5},
    {QStringLiteral("csjd"), QStringLiteral("孕妇")},
    {QStringLiteral("hdsp"), QStringLiteral("中")},
    {QStringLiteral("yltz"), 55.0},
    {QStringLiteral("yftz"), 61.5},
    {QStringLiteral("rmtz"), 3.0},
    {QStringLiteral("mcyjrq"), QStringLiteral("2025-01-01")},
    {QStringLiteral("ycq"), QStringLiteral("2025-10-08")},
    {QStringLiteral("yq_week"), 26},
    {QStringLiteral("yq_jd"), QStringLiteral("中期")},
};

void fillProfile(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("delete from personinf"));
    q.execute();
    QStringList names, marks;
    for (const auto& field : kFilledProfile) {
        names << field.first;
        marks << QLatin1Char(':') + field.first;
    }
    q.setSql(QStringLiteral("insert into personinf (%1) values (%2)")
                 .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const auto& field : kFilledProfile)
        q.bind(field.first, field.second);
    q.execute();
}

store::Field storedField(store::Database& db, const QString& name) {
    store::Query q(db);
    q.setSql(QStringLiteral("select %1 from personinf").arg(name));
    q.open();
    return q.scalar();
}

int profileRows(store::Database& db) {
    store::Query q(db);
    q.setSql(QStringLiteral("select count(*) from personinf"));
    q.open();
    return static_cast<int>(q.scalar().asInt());
}

} // namespace

class TestProfileStore : public QObject {
    Q_OBJECT
private slots:
    void clearEmptiesWhatTheFormShows_data();
    void clearEmptiesWhatTheFormShows();
    void noStoredProfileGivesNoFigures();
};

void TestProfileStore::clearEmptiesWhatTheFormShows_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("emptied");
    // The edits and lists of the form: emptied.
    for (const char* field : {"name", "age", "high", "csjd", "hdsp", "yltz", "yftz", "rmtz"})
        QTest::newRow(field) << QString::fromLatin1(field) << true;
    // The period and what follows from it: kept, so that a new save of the same
    // pregnancy starts from them.
    for (const char* field : {"mcyjrq", "ycq", "yq_week", "yq_jd"})
        QTest::newRow(field) << QString::fromLatin1(field) << false;
}

void TestProfileStore::clearEmptiesWhatTheFormShows() {
    QFETCH(QString, field);
    QFETCH(bool, emptied);
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    fillProfile(*db);

    profile::clearProfile(*db);

    QCOMPARE(profileRows(*db), 1); // the row stays for the next save to update
    const store::Field value = storedField(*db, field);
    if (emptied) {
        QVERIFY2(value.isNull(), qPrintable(value.asString()));
    } else {
        QVariant expected;
        for (const auto& f : kFilledProfile)
            if (f.first == field)
                expected = f.second;
        QCOMPARE(value.asString(), expected.toString());
    }
}

void TestProfileStore::noStoredProfileGivesNoFigures() {
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    auto db = fixture.open();
    fillProfile(*db);
    const profile::StoredFigures stored = profile::storedFigures(*db);
    QCOMPARE(stored.heightCm, 160.5);
    QCOMPARE(stored.prePregnancyKg, 55.0);
    QCOMPARE(stored.currentKg, 61.5);
    QCOMPARE(stored.pregnancyWeek, 26);
    QCOMPARE(stored.lastPeriod, QDate(2025, 1, 1));
    QCOMPARE(profile::storedName(*db), QStringLiteral("王芳"));

    store::Query q(*db);
    q.setSql(QStringLiteral("delete from personinf"));
    q.execute();
    const profile::StoredFigures none = profile::storedFigures(*db);
    QCOMPARE(none.heightCm, 0.0);
    QCOMPARE(none.prePregnancyKg, 0.0);
    QCOMPARE(none.currentKg, 0.0);
    QCOMPARE(none.pregnancyWeek, 0);
    QVERIFY(!none.lastPeriod.isValid());
    QVERIFY(profile::storedName(*db).isEmpty());
}

QTEST_GUILESS_MAIN(TestProfileStore)
#include "test_profile_store.moc"
