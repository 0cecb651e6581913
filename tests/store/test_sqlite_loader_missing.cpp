// A system without the SQLCipher library: this test is built with its own loader, which
// names a library that is nowhere (see CMakeLists.txt). The store's first use at start
// fails with a box that names the library and the system's reason; nothing crashes, and
// later work fails the same way.
#include "fixture_store.h"

#include "common/config.h"
#include "gui/message_box.h"
#include "gui/shell/main_window.h"
#include "store/error.h"
#include "store/query.h"
#include "store/sqlite_loader.h"

#include <QTest>

#include <dlfcn.h>

using testsupport::FixtureStore;

namespace {

// What the system's loader says about the library.
QString loaderReason() {
    void* handle = ::dlopen(store::sqliteLibraryName(), RTLD_NOW | RTLD_LOCAL);
    if (handle) {
        ::dlclose(handle);
        return {};
    }
    return QString::fromLocal8Bit(::dlerror());
}

} // namespace

class TestSqliteLoaderMissing : public QObject {
    Q_OBJECT
private slots:
    void init() {
        gui::MessageBox::setRecording(true);
        gui::MessageBox::clearRecord();
    }
    void startUpTellsTheLibraryIsMissing();
    void laterWorkFailsAlike();
};

void TestSqliteLoaderMissing::startUpTellsTheLibraryIsMissing() {
    const QString reason = loaderReason();
    QVERIFY2(!reason.isEmpty(), "the library this test names must not exist");
    FixtureStore fixture;
    QVERIFY(fixture.isValid());
    TForm1 w(common::Config::load());
    w.startUpChecks();
    w.finishStartUp();
    QCOMPARE(gui::MessageBox::shown().size(), 1);
    const gui::MessageBox::Shown box = gui::MessageBox::shown().at(0);
    QCOMPARE(box.kind, gui::MessageBox::Kind::Error);
    QVERIFY2(box.text.contains(QStringLiteral("无法加载加密数据库程序库 %1").arg(store::sqliteLibraryName())),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QVERIFY(!store::sqliteLoaded());
}

void TestSqliteLoaderMissing::laterWorkFailsAlike() {
    FixtureStore fixture;
    auto db = fixture.open();
    for (int attempt = 0; attempt < 2; ++attempt) {
        store::Query q(*db);
        q.setSql(QStringLiteral("select count(*) from foodnurti"));
        try {
            q.open();
            QFAIL("the store opened without its library");
        } catch (const store::Error& e) {
            QCOMPARE(e.kind(), store::Error::Kind::Other);
            QVERIFY2(e.message().contains(QString::fromLatin1(store::sqliteLibraryName())),
                     qPrintable(e.message()));
        }
        QVERIFY(!db->isOpen());
    }
}

QTEST_MAIN(TestSqliteLoaderMissing)
#include "test_sqlite_loader_missing.moc"
