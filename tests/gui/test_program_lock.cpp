// One program per data folder, with real programs: a second start on a folder (or a store
// file) in use is refused in words and writes nothing; a lock left by a program that was
// killed is taken over by the next start.

#include "fixture_store.h"

#include "common/paths.h"
#include "gui/application.h"
#include "gui/message_box.h"
#include "store/database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

using gui::MessageBox;
using testsupport::FixtureStore;

namespace {

// Every file under the folder with its bytes' hash: what a refused start must not change.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path),
                         QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// The program, started in a process of its own on `folder` as its data folder.
struct Program {
    QProcess process;
    void start(const QString& folder, bool hold, const QString& store = {}) {
        QStringList args{QStringLiteral("--child"), folder,
                         hold ? QStringLiteral("hold") : QStringLiteral("once")};
        if (!store.isEmpty())
            args << store;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QCoreApplication::applicationFilePath(), args);
    }
    // Until its window is on screen.
    bool waitRunning() {
        for (int i = 0; i < 400; ++i) {
            if (process.canReadLine() || process.waitForReadyRead(50)) {
                if (process.readLine().trimmed() == "running")
                    return true;
            }
            if (process.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    void kill() {
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }
    // Runs to its end; its exit code and the boxes it showed.
    int finish(QStringList* boxes) {
        if (!process.waitForFinished(60000))
            return -1;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("box: "))
                *boxes << QString::fromUtf8(line.mid(5)).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        return process.exitCode();
    }
};

int runChild(int& argc, char** argv) {
    gui::Application app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const bool hold = QByteArray(argv[3]) == "hold";
    common::setAppDirOverride(folder);
    MessageBox::setRecording(true);
    gui::StartOptions options;
    options.showSplash = false;
    options.quitWhenStarted = !hold;
    if (argc > 4)
        options.store = QString::fromLocal8Bit(argv[4]);
    options.whenPainted = [] {
        std::fputs("running\n", stdout);
        std::fflush(stdout);
    };
    const int code = gui::run(app, options);
    for (const QString& text : MessageBox::shownTexts())
        std::printf("box: %s\n",
                    QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n")).toUtf8().constData());
    std::fflush(stdout);
    return code;
}

bool saysInUse(const QStringList& boxes, const QString& named) {
    for (const QString& text : boxes)
        if (text.contains(QStringLiteral("正被另一个已经打开的本程序使用")) && text.contains(named))
            return true;
    return false;
}

} // namespace

class TestProgramLock : public QObject {
    Q_OBJECT
private slots:
    void secondStartOnAFolderInUseIsRefused();
    void storeFileInUseIsRefusedFromAnotherFolder();
};

void TestProgramLock::secondStartOnAFolderInUseIsRefused() {
    FixtureStore fixture;
    Program first;
    first.start(fixture.dir(), true);
    QVERIFY2(first.waitRunning(), first.process.readAllStandardError().constData());
    // The first program's start-up copy is done once its backup folder has a whole copy.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(QDir(fixture.dir()).filePath(QStringLiteral("backup/last-backup.txt"))), 20000);
    const auto before = snapshot(fixture.dir());
    QVERIFY(before.contains(QStringLiteral("nurelle.lock")));

    Program second;
    second.start(fixture.dir(), false);
    QStringList boxes;
    QCOMPARE(second.finish(&boxes), 1);
    QVERIFY2(saysInUse(boxes, QDir::toNativeSeparators(fixture.dir())),
             qPrintable(boxes.join(QLatin1Char('|'))));
    QCOMPARE(snapshot(fixture.dir()), before);
    QCOMPARE(first.process.state(), QProcess::Running);

    // Killed: its lock stays behind, and the next start takes it over and does its work.
    first.kill();
    QVERIFY(QFileInfo::exists(QDir(fixture.dir()).filePath(QStringLiteral("nurelle.lock"))));
    {
        std::unique_ptr<store::Database> db = fixture.open();
        db->exec(QStringLiteral("insert into ts (tsid) values (4242);"));
    }
    Program third;
    third.start(fixture.dir(), false);
    boxes.clear();
    QCOMPARE(third.finish(&boxes), 0);
    QVERIFY2(!saysInUse(boxes, QDir::toNativeSeparators(fixture.dir())),
             qPrintable(boxes.join(QLatin1Char('|'))));
    // Its start-up copy of the changed store shows that it worked on the folder.
    QCOMPARE(QDir(QDir(fixture.dir()).filePath(QStringLiteral("backup")))
                 .entryList({QStringLiteral("yfdb-*.dbz")}, QDir::Files)
                 .size(),
             2);
}

// A store file outside any data folder, named with --store by two programs of different
// data folders: the second is told which file is in use.
void TestProgramLock::storeFileInUseIsRefusedFromAnotherFolder() {
    FixtureStore fixture;
    QTemporaryDir otherData;
    QTemporaryDir elsewhere;
    QVERIFY(QFile::copy(fixture.path(), QDir(otherData.path()).filePath(QStringLiteral("yfdb.dbz"))));
    const QString file = QDir(elsewhere.path()).filePath(QStringLiteral("wang.dbz"));
    QVERIFY(QFile::copy(fixture.path(), file));

    Program first;
    first.start(fixture.dir(), true, file);
    QVERIFY2(first.waitRunning(), first.process.readAllStandardError().constData());
    QVERIFY(QFileInfo::exists(file + QStringLiteral(".lock")));
    // Its start-up work is over once the file's copy is recorded.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(QDir(fixture.dir()).filePath(QStringLiteral("backup")))
                                  .entryList({QStringLiteral("last-backup-wang_*.txt")}, QDir::Files)
                                  .isEmpty(),
                             20000);
    const auto before = snapshot(elsewhere.path());

    Program second;
    second.start(otherData.path(), false, file);
    QStringList boxes;
    QCOMPARE(second.finish(&boxes), 1);
    QVERIFY2(saysInUse(boxes, QDir::toNativeSeparators(file)), qPrintable(boxes.join(QLatin1Char('|'))));
    QCOMPARE(snapshot(elsewhere.path()), before);
    first.kill();
}

int main(int argc, char** argv) {
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestProgramLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_program_lock.moc"
