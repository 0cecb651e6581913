// The SQLCipher library (and the crypto library it brings) is not in the process when it
// starts: the store's first call loads it, from whichever thread makes that call.
#include "fixture_store.h"

#include "store/error.h"
#include "store/query.h"
#include "store/sqlite_loader.h"

#include <QTest>

#include <memory>
#include <thread>
#include <vector>

#include <link.h>

using testsupport::FixtureStore;

namespace {

// Whether a library whose file name starts with `name` is loaded into this process.
bool mapped(const QByteArray& name) {
    struct Search {
        QByteArray name;
        bool found = false;
    } search{name};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const QByteArray path(info->dlpi_name ? info->dlpi_name : "");
            if (path.mid(path.lastIndexOf('/') + 1).startsWith(s->name))
                s->found = true;
            return s->found ? 1 : 0;
        },
        &search);
    return search.found;
}

} // namespace

class TestSqliteLoader : public QObject {
    Q_OBJECT
private slots:
    void loadedByTheFirstStoreWork();
};

void TestSqliteLoader::loadedByTheFirstStoreWork() {
    const QByteArray library(store::sqliteLibraryName());
    QVERIFY(!store::sqliteLoaded());
    QVERIFY2(!mapped(library), library.constData());
    QVERIFY(!mapped("libcrypto.so"));

    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    // A connection is only a promise: nothing is loaded until a statement runs.
    auto first = fixture.open();
    QVERIFY(!store::sqliteLoaded());

    // The first work comes from two threads at once (the start-up copy runs on one):
    // each gets the loaded library and reads the encrypted store.
    std::vector<std::unique_ptr<store::Database>> connections;
    connections.push_back(std::move(first));
    connections.push_back(fixture.open());
    std::vector<QString> results(connections.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < connections.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                store::Query q(*connections[i]);
                q.setSql(QStringLiteral("select count(*) from foodnurti"));
                q.open();
                results[i] = QString::number(q.scalar().asInt());
            } catch (const store::Error& e) {
                results[i] = e.message();
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const QString& result : results)
        QCOMPARE(result, QStringLiteral("6"));

    QVERIFY(store::sqliteLoaded());
    QVERIFY2(mapped(library), library.constData());
}

QTEST_GUILESS_MAIN(TestSqliteLoader)
#include "test_sqlite_loader.moc"
