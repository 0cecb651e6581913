// 从备份恢复 as the user meets it: offered after the box of a damaged store, and the window
// driven by its controls' names: a whole copy restored over a client's store with the old
// file kept, a copy that does not open whole refused.

#include "fixture_store.h"

#include "common/config.h"
#include "common/paths.h"
#include "gui/message_box.h"
#include "gui/shell/main_window.h"
#include "gui/shell/restore_window.h"
#include "gui/window_opener.h"
#include "store/backup.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/query.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using gui::MessageBox;
using testsupport::FixtureStore;

namespace {

int count(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.open();
    return static_cast<int>(q.scalar().asInt());
}

void exec(store::Database& db, const QString& sql) {
    store::Query q(db);
    q.setSql(sql);
    q.execute();
}

// SHA-256 over the file's whole content, so equal digests mean the same bytes. A file that cannot
// be opened gives an empty array, which no digest of 32 bytes equals.
QByteArray sha(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Overwrites 200 bytes inside the last but one whole 4096-byte block and leaves the size as it
// was. For a file of 40960 bytes, that is 10 blocks, the offset is (10 - 2) * 4096 + 1000 = 33768,
// within the block from 32768 to 36863. The file needs at least two such blocks, or the offset is
// negative.
void damageNearTheEnd(const QString& file) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek((f.size() / 4096 - 2) * 4096 + 1000);
    f.write(QByteArray(200, '\x5a'));
}

// Searches the window's whole tree of children. The result is null when no child of type T bears
// the name, which the modal hook below uses to pass over windows without a store list.
template <class T> T* control(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class TestRestoreWindow : public QObject {
    Q_OBJECT
private slots:
    void init() {
        MessageBox::setRecording(true);
        MessageBox::clearRecord();
    }
    // Qt Test runs this after each test, a failed one too. The hook set by a test refers to that
    // test's locals, so it must not stay in place for the next.
    void cleanup() {
        gui::setModalHook({});
        MessageBox::setRecording(false);
    }
    void aDamagedStoreIsToldAndItsRestoreOffered();
    void aClientsCopyIsRestoredAndTheOldFileKept();
    void aCopyThatDoesNotOpenWholeIsRefused();
};

void TestRestoreWindow::aDamagedStoreIsToldAndItsRestoreOffered() {
    FixtureStore fixture;
    {
        auto db = fixture.open();
        store::Transaction t(*db);
        for (int day = 1; day <= 400; ++day)
            exec(*db, QStringLiteral("insert into ts (tsid) values (%1)").arg(day));
        t.commit();
    }
    // The store and its transaction went out of scope above, so the damage goes into a file that
    // already holds the 400 committed rows.
    damageNearTheEnd(fixture.path());
    QString shownStore;
    QStringList opened;
    // Stands in for the modal loop: the combo is read here, while the window still exists.
    gui::setModalHook([&](QDialog* window) {
        opened << window->objectName();
        if (auto* combo = control<QComboBox>(window, "ComboStore"))
            shownStore = combo->currentText();
        return int(QDialog::Accepted);
    });
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    TForm1 w(common::Config::load());
    w.startUpChecks();
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QVERIFY(shown.size() >= 2);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
    QVERIFY2(shown[0].text.contains(QStringLiteral("数据文件已损坏")) &&
                 shown[0].text.contains(QStringLiteral("yfdb.dbz")),
             qPrintable(shown[0].text));
    QVERIFY2(!shown[0].text.contains(QStringLiteral("磁盘空间")), qPrintable(shown[0].text));
    QCOMPARE(shown[1].kind, MessageBox::Kind::Question);
    QVERIFY(shown[1].text.contains(QStringLiteral("从备份恢复")));
    QCOMPARE(opened, QStringList{QStringLiteral("Restore")});
    QVERIFY2(shownStore.contains(QStringLiteral("yfdb.dbz")), qPrintable(shownStore));
}

void TestRestoreWindow::aClientsCopyIsRestoredAndTheOldFileKept() {
    FixtureStore fixture;
    auto db = fixture.open();
    store::ClientStores clients(*db, fixture.dir(), fixture.path(), testsupport::defaultPassword());
    const store::ClientEntry wang = clients.create(QStringLiteral("王芳"));
    const store::ClientEntry li = clients.create(QStringLiteral("李娜"));
    // From here db is on this client's store: the inserts and copies below go to her file, and
    // db->path() gives it.
    clients.open(wang.id);
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    exec(*db, QStringLiteral("insert into ts (tsid) values (1)"));
    // The times are given, not read from the clock, so the rows of the grid are known. This copy
    // holds one row of ts, the next two, and the live file ends with three, so a count tells which
    // one is in place.
    store::backupStore(*db, folder, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    exec(*db, QStringLiteral("insert into ts (tsid) values (2)"));
    store::backupStore(*db, folder, QDateTime(QDate(2026, 12, 2), QTime(8, 0)));
    exec(*db, QStringLiteral("insert into ts (tsid) values (3)")); // after the last copy
    const QString file = db->path();
    const QByteArray current = sha(file);
    // keptBackups puts the oldest copy first, while the grid shows the newest first; this file is
    // row 1 of the grid.
    const QString older = store::keptBackups(folder, wang.id).first();

    gui::RestoreWindow::Setup setup;
    setup.targets
        << gui::RestoreWindow::Target{QStringLiteral("共享数据"), fixture.path()}
        << gui::RestoreWindow::Target{li.name,
                                      QDir(clients.clientsFolder()).filePath(li.id + QStringLiteral(".dbz"))}
        << gui::RestoreWindow::Target{wang.name, file};
    setup.current = 2;
    setup.backupFolder = folder;
    setup.password = testsupport::defaultPassword();
    bool released = false;
    // Called when a restore goes ahead, to let go of the file; the flag shows that an answer of No
    // leaves the store open.
    setup.release = [&] {
        released = true;
        db->close();
    };
    gui::RestoreWindow window(nullptr, setup);
    auto* grid = control<QTableWidget>(&window, "GridBackups");
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("2026-12-02 08:00:00"));
    QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("2026-12-01 08:00:00"));
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("完整"));
    // Another store chosen: its own list (none yet), then back to hers.
    control<QComboBox>(&window, "ComboStore")->setCurrentIndex(1);
    QCOMPARE(grid->rowCount(), 0);
    control<QComboBox>(&window, "ComboStore")->setCurrentIndex(2);
    grid->selectRow(1);

    // Answered No: nothing changes.
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    QTest::mouseClick(control<QPushButton>(&window, "ButtonRestoreCopy"), Qt::LeftButton);
    QCOMPARE(sha(file), current);
    QVERIFY(!released);

    // Clears the question answered No, so the count of two texts below belongs to this click
    // alone.
    MessageBox::clearRecord();
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    grid->selectRow(1);
    QTest::mouseClick(control<QPushButton>(&window, "ButtonRestoreCopy"), Qt::LeftButton);
    QVERIFY(released);
    QCOMPARE(sha(file), sha(older));
    // release closed db, so this query also shows that it opens again on the restored file. The
    // older copy was made after the first insert, hence one row.
    QCOMPARE(count(*db, QStringLiteral("select count(*) from ts")), 1);
    QCOMPARE(count(*db, QStringLiteral("select count(*) from personinf where name = '王芳'")), 1);
    const QStringList aside =
        QDir(folder).entryList({wang.id + QStringLiteral("-before-restore-*.dbz")}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(sha(QDir(folder).filePath(aside[0])), current);
    const QStringList texts = MessageBox::shownTexts();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[1].contains(aside[0]) && texts[1].contains(QStringLiteral("2026-12-01 08:00:00")),
             qPrintable(texts[1]));
    // The other client's store is untouched by it.
    QCOMPARE(QDir(folder).entryList({li.id + QStringLiteral("-*")}, QDir::Files), QStringList{});
}

void TestRestoreWindow::aCopyThatDoesNotOpenWholeIsRefused() {
    FixtureStore fixture;
    const QString folder = QDir(fixture.dir()).filePath(QStringLiteral("backup"));
    {
        auto db = fixture.open();
        store::backupStore(*db, folder, QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    }
    {
        QFile copy(store::keptBackups(folder).first());
        QVERIFY(copy.open(QIODevice::ReadWrite));
        // Cut to a third but left under its name, the copy still counts as kept and gets its row
        // in the grid.
        QVERIFY(copy.resize(copy.size() / 3));
    }
    const QByteArray before = sha(fixture.path());
    gui::RestoreWindow::Setup setup;
    setup.targets << gui::RestoreWindow::Target{QStringLiteral("共享数据"), fixture.path()};
    setup.backupFolder = folder;
    setup.password = testsupport::defaultPassword();
    gui::RestoreWindow window(nullptr, setup);
    auto* grid = control<QTableWidget>(&window, "GridBackups");
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(grid->item(0, 2)->text().startsWith(QStringLiteral("无法完整打开")));
    grid->selectRow(0);
    QTest::mouseClick(control<QPushButton>(&window, "ButtonRestoreCopy"), Qt::LeftButton);
    // One warning and no question: the refusal comes before the user is asked, so no answer is set
    // here.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown()[0].kind, MessageBox::Kind::Warning);
    QCOMPARE(sha(fixture.path()), before);
}

// The .moc include below is needed because the Q_OBJECT class stands in this .cpp, not in a
// header.
QTEST_MAIN(TestRestoreWindow)
#include "test_restore_window.moc"
