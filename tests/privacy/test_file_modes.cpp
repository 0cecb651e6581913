// Nothing the program writes can be read by another user of the computer: every folder is
// 0700 and every file 0600, whatever the umask, and folders left open by an older version
// are closed at start. Run by two_users.sh as one unprivileged user, whose files a second
// one then tries to list and read.

#include "fixture_store.h"

#include "common/config.h"
#include "common/paths.h"
#include "common/private_files.h"
#include "reports/weight_gain_chart.h"
#include "store/backup.h"
#include "store/clients.h"
#include "store/database.h"
#include "store/key_change.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 07777;
    return info.st_mode & 0777;
}

// Every entry under `top` that does not have its private mode, as "path mode".
QStringList openEntries(const QString& top) {
    QStringList open;
    if (modeOf(top) != 0700)
        open << QStringLiteral("%1 %2").arg(top).arg(modeOf(top), 0, 8);
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const mode_t wanted = QFileInfo(path).isDir() ? 0700 : 0600;
        if (modeOf(path) != wanted)
            open << QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 0, 8);
    }
    return open;
}

void writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

} // namespace

class TestFileModes : public QObject {
    Q_OBJECT
private slots:
    void init() { ::umask(022); } // what a desktop session usually starts a program with
    void everythingWrittenIsPrivate();
    void foldersLeftOpenAreClosedAtStart();
    void foldersOfOthersAreLeftAlone();
    void processCannotBeDumped();
};

void TestFileModes::everythingWrittenIsPrivate() {
    // Left in place for the second user when the script asks for it.
    const QString kept = qEnvironmentVariable("NURELLE_LEAVE_FILES");
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QString top = kept.isEmpty() ? temporary.path() : kept;
    QVERIFY(QDir().mkpath(top));

    common::Folders folders{common::Layout::Installed, top + QStringLiteral("/data/nurelle"),
                            top + QStringLiteral("/config/nurelle"), top + QStringLiteral("/share")};
    QVERIFY(QDir().mkpath(folders.resources));
    QVERIFY(QFile::copy(testsupport::fixtureStorePath(), folders.resources + QStringLiteral("/yfdb.dbz")));
    QCOMPARE(common::prepareUserFolders(folders), folders.data);
    const QString storeFile = folders.data + QStringLiteral("/yfdb.dbz");
    QVERIFY(QFileInfo::exists(storeFile));

    const QString password = testsupport::defaultPassword();
    const QString settings = folders.config + QStringLiteral("/nurelle.ini");
    {
        store::Database db(storeFile, password);
        store::ClientStores clients(db, folders.data, storeFile, password);
        const store::ClientEntry her = clients.create(QStringLiteral("王芳"));
        clients.create(QStringLiteral("李娜"), true);
        clients.open(her.id);
        db.exec(QStringLiteral("UPDATE personinf SET age = 29;"));
        store::backupStores(db, folders.data + QStringLiteral("/backup"), QDateTime::currentDateTime());
        clients.exportTo(her.id, folders.data + QStringLiteral("/王芳.dbz"));
        clients.open({});
        const QStringList ids = [&] {
            QStringList list;
            for (const store::ClientEntry& e : clients.list())
                list << e.id;
            return list;
        }();
        clients.remove(ids.first() == her.id ? ids.last() : ids.first());
        reports::saveWeightGainChart({}, folders.data + QStringLiteral("/lszzbmp.bmp"));
    }
    QVERIFY(common::Config::write(settings, {{common::Config::Key::Telephone, QStringLiteral("010-1")}}));
    // A change of key writes every store anew and the settings file twice.
    store::keychange::changeKey(folders.data, settings, password, store::keychange::randomKey(), false, {});

    QVERIFY(QFileInfo::exists(folders.data + QStringLiteral("/clients/deleted")));
    QVERIFY(!QDir(folders.data + QStringLiteral("/backup")).entryList({QStringLiteral("*.dbz")}).isEmpty());
    QStringList open = openEntries(folders.data) + openEntries(folders.config);
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
    // Folders made on the way to the data folder are private as well.
    QCOMPARE(modeOf(top + QStringLiteral("/data")), mode_t(0700));
}

void TestFileModes::foldersLeftOpenAreClosedAtStart() {
    QTemporaryDir temporary;
    const QString data = temporary.path() + QStringLiteral("/data");
    QVERIFY(QDir().mkpath(data + QStringLiteral("/clients")));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/backup")));
    for (const QString& folder : {data, data + QStringLiteral("/clients"), data + QStringLiteral("/backup")})
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
    const auto everyone =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    writeFile(data + QStringLiteral("/clients/0a1b.dbz"), "her record", everyone);
    writeFile(data + QStringLiteral("/backup/yfdb-20240101-000000.dbz"), "a copy", everyone);
    QVERIFY(QFile::copy(testsupport::fixtureStorePath(), data + QStringLiteral("/yfdb.dbz")));
    QVERIFY(QFile::setPermissions(data + QStringLiteral("/yfdb.dbz"), everyone));
    // The portable layout, as an older version left it.
    common::prepareUserFolders({common::Layout::Portable, data, data, data});
    const QStringList open = openEntries(data);
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1Char('\n'))));
}

void TestFileModes::foldersOfOthersAreLeftAlone() {
    if (::geteuid() != 0)
        QSKIP("needs root to make a folder of another user");
    QTemporaryDir temporary;
    const QString folder = temporary.path() + QStringLiteral("/theirs");
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(!common::tightenFolder(folder));
    QCOMPARE(modeOf(folder), mode_t(0755));
}

void TestFileModes::processCannotBeDumped() {
    common::protectProcess();
    QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    struct rlimit core {};
    QCOMPARE(::getrlimit(RLIMIT_CORE, &core), 0);
    QCOMPARE(core.rlim_cur, rlim_t(0));
    QCOMPARE(core.rlim_max, rlim_t(0));
    // And the umask: a file made by any code of the process is private.
    QTemporaryDir temporary;
    QFile plain(temporary.path() + QStringLiteral("/plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QCOMPARE(modeOf(plain.fileName()), mode_t(0600));
    ::umask(022);
}

QTEST_MAIN(TestFileModes)
#include "test_file_modes.moc"
