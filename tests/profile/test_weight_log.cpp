// The weight log against the store: one entry a day, the profile save records the day's
// weight in pregnancy only, and entries are added, corrected and deleted.
#include "fixture_store.h"

#include "profile/profile_store.h"
#include "profile/weight_log.h"
#include "store/database.h"
#include "store/error.h"

#include <QTest>

using namespace profile;
using testsupport::FixtureStore;

namespace {
ProfileSave readForm(int stageItem, const QString& currentWeight, const QDate& today) {
    ProfileForm form;
    form.name = QStringLiteral("李某");
    form.age = QStringLiteral("28");
    form.height = QStringLiteral("165");
    form.weight = QStringLiteral("60");
    form.currentWeight = currentWeight;
    form.stageItem = stageItem;
    form.activityItem = 0;
    form.lastPeriod = today.addDays(-140);
    const auto read = readProfileForm(form, today);
    if (!std::holds_alternative<ProfileSave>(read))
        qFatal("the test form does not read");
    return std::get<ProfileSave>(read);
}
} // namespace

class TestWeightLog : public QObject {
    Q_OBJECT
private slots:
    void saveRecordsTheDaysWeightOnce_data();
    void saveRecordsTheDaysWeightOnce();
    void failedSaveRecordsNothing();
    void addCorrectDelete();
};

void TestWeightLog::saveRecordsTheDaysWeightOnce_data() {
    QTest::addColumn<int>("stageItem");
    QTest::addColumn<int>("entries");
    QTest::newRow("孕妇") << 1 << 1;
    QTest::newRow("育龄") << 0 << 0;
    QTest::newRow("乳母") << 2 << 0;
}

void TestWeightLog::saveRecordsTheDaysWeightOnce() {
    QFETCH(int, stageItem);
    QFETCH(int, entries);
    FixtureStore fixture;
    auto db = fixture.open();
    const QDate today(2026, 12, 16);
    // An entry of the day with a note: a second save replaces the weight, keeps the note.
    writeProfileSave(*db, readForm(stageItem, QStringLiteral("63.5"), today), today);
    writeProfileSave(*db, readForm(stageItem, QStringLiteral("64"), today), today);
    QList<LoggedWeight> log = loggedWeights(*db);
    QCOMPARE(log.size(), entries);
    if (entries == 0)
        return;
    QCOMPARE(log[0].date, today);
    QCOMPARE(log[0].weightKg, 64.0);
    LoggedWeight noted = log[0];
    noted.note = QStringLiteral("早餐前");
    QVERIFY(correctWeight(*db, noted));
    writeProfileSave(*db, readForm(stageItem, QStringLiteral("64.2"), today), today);
    // Another day is another entry.
    writeProfileSave(*db, readForm(stageItem, QStringLiteral("65"), today.addDays(7)), today.addDays(7));
    log = loggedWeights(*db);
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].weightKg, 64.2);
    QCOMPARE(log[0].note, QStringLiteral("早餐前"));
    QCOMPARE(log[1].date, today.addDays(7));
    QCOMPARE(log[1].weightKg, 65.0);
}

// The weighing is part of the save's transaction: a save that fails leaves no entry.
void TestWeightLog::failedSaveRecordsNothing() {
    FixtureStore fixture;
    auto db = fixture.open();
    const QDate today(2026, 12, 16);
    db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON personinf BEGIN "
                            "SELECT RAISE(ABORT, 'refused'); END;"));
    QVERIFY_THROWS_EXCEPTION(store::Error,
                             writeProfileSave(*db, readForm(1, QStringLiteral("63"), today), today));
    QVERIFY(loggedWeights(*db).isEmpty());
    db->exec(QStringLiteral("DROP TRIGGER refuse;"));
    db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tzjl BEGIN "
                            "SELECT RAISE(ABORT, 'refused'); END;"));
    QVERIFY_THROWS_EXCEPTION(store::Error,
                             writeProfileSave(*db, readForm(1, QStringLiteral("63"), today), today));
    QVERIFY(loggedWeights(*db).isEmpty());
}

void TestWeightLog::addCorrectDelete() {
    FixtureStore fixture;
    auto db = fixture.open();
    const QDate d(2026, 11, 1);
    QVERIFY(addWeight(*db, {0, d, 58.0, QStringLiteral("门诊")}));
    QVERIFY(addWeight(*db, {0, d.addDays(14), 59.1, QString()}));
    QVERIFY(addWeight(*db, {0, d.addDays(-7), 57.6, QString()}));
    // A second entry for a day is refused, nothing written.
    QVERIFY(!addWeight(*db, {0, d, 70.0, QString()}));
    QList<LoggedWeight> log = loggedWeights(*db);
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[0].date, d.addDays(-7)); // oldest first
    QCOMPARE(log[1].weightKg, 58.0);
    QCOMPARE(log[1].note, QStringLiteral("门诊"));

    // Moving an entry onto another's day is refused; onto a free day it moves.
    LoggedWeight moved = log[2];
    moved.date = d;
    QVERIFY(!correctWeight(*db, moved));
    moved.date = d.addDays(10);
    moved.weightKg = 59.0;
    QVERIFY(correctWeight(*db, moved));
    log = loggedWeights(*db);
    QCOMPARE(log[2].date, d.addDays(10));
    QCOMPARE(log[2].weightKg, 59.0);

    deleteWeight(*db, log[0].id);
    QCOMPARE(loggedWeights(*db).size(), 2);
    try {
        deleteWeight(*db, log[0].id);
        QFAIL("deleting a deleted entry went through");
    } catch (const store::Error& e) {
        QCOMPARE(e.kind(), store::Error::Kind::Gone);
    }
    QVERIFY_THROWS_EXCEPTION(store::Error, correctWeight(*db, log[0]));
}

QTEST_GUILESS_MAIN(TestWeightLog)
#include "test_weight_log.moc"
