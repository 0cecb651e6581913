#include "fixture_store.h"

#include "common/config.h"
#include "gui/message_box.h"
#include "gui/shell/main_window.h"
#include "gui/theme.h"
#include "store/clients.h"
#include "store/query.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QtTest>

using gui::MessageBox;

// The main window working on a store named on the command line.
class TestClientShell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        gui::theme::apply(*qApp);
        MessageBox::setRecording(true);
    }
    void init() { MessageBox::clearRecord(); }

    void storeOptionOpensHerStoreWithTheSharedFoods() {
        testsupport::FixtureStore fixture;
        QString file;
        QString id;
        {
            auto db = fixture.open();
            store::ClientStores clients(*db, fixture.dir(), fixture.path(), testsupport::defaultPassword());
            const auto a = clients.create(QStringLiteral("王芳"));
            file = QDir(clients.clientsFolder()).filePath(a.id + QStringLiteral(".dbz"));
            id = a.id;
        }
        TForm1 w(common::Config::load());
        const QString caption = w.windowTitle();
        w.useStoreFile(file);
        w.startUpChecks();
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(w.clients().connection().path(), file);
        QCOMPARE(w.windowTitle(), caption + QStringLiteral(" — 王芳"));
        store::Query q(w.clients().connection());
        q.setSql(QStringLiteral("SELECT count(*) FROM Foodnurti"));
        q.open();
        QVERIFY(q.scalar().asInt() > 0);
        // Her own copy went to the backups beside the shared store's.
        const QStringList copies = QDir(QDir(fixture.dir()).filePath(QStringLiteral("backup")))
                                       .entryList({QStringLiteral("*.dbz")}, QDir::Files);
        // One copy of each store, each named by the store it copies.
        QCOMPARE(copies.size(), 2);
        const QRegularExpression stamp(QStringLiteral("^(.+)-\\d{8}-\\d{6}\\.dbz$"));
        QStringList stores;
        for (const QString& copy : copies) {
            const QRegularExpressionMatch m = stamp.match(copy);
            QVERIFY2(m.hasMatch(), qPrintable(copy));
            stores << m.captured(1);
        }
        stores.sort();
        QStringList expected{QStringLiteral("yfdb"), id};
        expected.sort();
        QCOMPARE(stores, expected);
    }

    void storeOptionOnTheSharedStoreIsTheDefaultClient() {
        testsupport::FixtureStore fixture;
        TForm1 w(common::Config::load());
        const QString caption = w.windowTitle();
        w.useStoreFile(fixture.path());
        w.startUpChecks();
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(w.clients().connection().sharedPath().isEmpty());
        QCOMPARE(w.windowTitle(), caption);
    }

    void aMissingStoreIsToldByItsName() {
        testsupport::FixtureStore fixture;
        TForm1 w(common::Config::load());
        const QString missing = QDir(fixture.dir()).filePath(QStringLiteral("clients/nobody.dbz"));
        w.useStoreFile(missing);
        w.startUpChecks();
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::shown().first().text.contains(QStringLiteral("clients/nobody.dbz")),
                 qPrintable(MessageBox::shown().first().text));
    }
};

QTEST_MAIN(TestClientShell)
#include "test_client_shell.moc"
