// Hostile input, window by window: random text in every edit and box, every button,
// random answers, child windows driven in turn. The run must end without a crash or a
// hang, with the store's integrity "ok" and no row written by an input that the window
// refused. NURELLE_FUZZ_STEPS sets the steps per window (the suite runs a short run),
// NURELLE_FUZZ_SEED the seed.

#include "fixture_store.h"
#include "window_fuzzer.h"

#include "common/clock.h"
#include "gui/message_box.h"
#include "store/query.h"
#include "window_catalogue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

using testsupport::FixtureStore;

namespace {

int stepsPerWindow() {
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("NURELLE_FUZZ_STEPS", &ok);
    return ok && steps > 0 ? steps : 150;
}

} // namespace

class TestFuzzWindows : public QObject {
    Q_OBJECT
private slots:
    void fuzz_data();
    void fuzz();
};

void TestFuzzWindows::fuzz_data() {
    QTest::addColumn<int>("index");
    const QList<reliability::WindowEntry> list = reliability::windowCatalogue();
    for (int i = 0; i < list.size(); ++i)
        QTest::newRow(list[i].name) << i;
}

void TestFuzzWindows::fuzz() {
    QFETCH(int, index);
    FixtureStore fixture;
    QDir::setCurrent(fixture.dir());
    reliability::prepareWindowFolder(fixture.dir());
    common::setTodayOverride(QDate(2026, 12, 16));
    auto db = fixture.open();
    const quint64 seed = qEnvironmentVariableIsSet("NURELLE_FUZZ_SEED")
                             ? qEnvironmentVariable("NURELLE_FUZZ_SEED").toULongLong()
                             : 20261216ull + quint64(index);
    reliability::WindowFuzzer fuzzer(*db, seed);
    QWidget opener;
    const reliability::WindowEntry entry = reliability::windowCatalogue().at(index);
    QElapsedTimer clock;
    clock.start();
    fuzzer.fuzz([&] { return entry.make(*db, &opener); }, stepsPerWindow());
    const reliability::FuzzReport& r = fuzzer.report();
    qInfo("%s: %d steps, %d boxes, %d refusals, %d questions, %d child windows, %d reopened, %lld ms (seed "
          "%llu)",
          entry.name, r.steps, r.boxes, r.refusals, r.questions, r.children, r.reopened, clock.elapsed(),
          seed);
    QVERIFY2(r.violations.isEmpty(), qPrintable(r.violations.join(QLatin1Char('\n'))));

    store::Query q(*db);
    q.setSql(QStringLiteral("PRAGMA integrity_check"));
    q.open();
    QCOMPARE(q.scalar().asString(), QStringLiteral("ok"));
    gui::MessageBox::clearRecord();
    common::setTodayOverride({});
}

QTEST_MAIN(TestFuzzWindows)
#include "test_fuzz_windows.moc"
