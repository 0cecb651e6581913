// Where the program keeps its files: portable beside the executable, or installed with the
// user's data under the XDG folders and the read-only data under ../share/nurelle; the
// first installed start copies the delivered store once. Also the command line's
// --help and --version.
#include "common/command_line.h"
#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using common::Folders;
using common::Layout;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets environment variables for one test and puts the old values back afterwards.
class Environment {
public:
    void set(const char* name, const QString& value) {
        remember(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }

private:
    void remember(const char* name) {
        for (const auto& entry : saved_)
            if (entry.first == name)
                return;
        saved_.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    }
    QList<QPair<QByteArray, QByteArray>> saved_;
};

// An installed tree: <root>/prefix/bin (the executable's folder, empty) and the
// delivered store under <root>/prefix/share/nurelle.
struct InstalledTree {
    QTemporaryDir root;
    QString bin() const { return root.filePath(QStringLiteral("prefix/bin")); }
    QString shared() const { return root.filePath(QStringLiteral("prefix/share/nurelle")); }
    QString delivered() const { return shared() + QStringLiteral("/yfdb.dbz"); }
    QString home(const QString& user) const { return root.filePath(QStringLiteral("home/") + user); }
};

const QByteArray kDeliveredBytes = QByteArray("delivered store ") + QByteArray(3 << 20, 'x') + "end";

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestPaths : public QObject {
    Q_OBJECT
private slots:
    void installedFolders_data();
    void installedFolders();
    void portableWhenStoreOrSettingsBesideExecutable_data();
    void portableWhenStoreOrSettingsBesideExecutable();
    void overrideMeansPortable();
    void firstStartCopiesDeliveredStoreOnce();
    void secondUserGetsHerOwnStore();
    void noDeliveredStoreCopiesNothing();
    void dataFolderThatCannotBeMadeLeavesNothing();
    void firstStartWithNoRoomSaysSo_data();
    void firstStartWithNoRoomSaysSo();
    void portableStartWritesOnlyItsMark();
    void markedFolderStaysPortableWithoutStoreOrSettings();
    void reportProjectFromCurrentFolderElseResources();
    void commandLine_data();
    void commandLine();
    void commandLineStore_data();
    void commandLineStore();
};

void TestPaths::installedFolders_data() {
    QTest::addColumn<QString>("dataHome"); // relative to the temporary root; null: unset
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("expectedData");
    QTest::addColumn<QString>("expectedConfig");
    QTest::newRow("XDG folders set") << "xdg/data"
                                     << "xdg/config"
                                     << "xdg/data/nurelle"
                                     << "xdg/config/nurelle";
    QTest::newRow("unset: under the home folder") << QString() << QString() << "home/ann/.local/share/nurelle"
                                                  << "home/ann/.config/nurelle";
    QTest::newRow("empty: under the home folder") << ""
                                                  << ""
                                                  << "home/ann/.local/share/nurelle"
                                                  << "home/ann/.config/nurelle";
    // The base-directory rules: a relative value is not a base folder and is ignored.
    QTest::newRow("relative values ignored") << "@relative/data"
                                             << "@relative/config"
                                             << "home/ann/.local/share/nurelle"
                                             << "home/ann/.config/nurelle";
}

void TestPaths::installedFolders() {
    QFETCH(QString, dataHome);
    QFETCH(QString, configHome);
    QFETCH(QString, expectedData);
    QFETCH(QString, expectedConfig);
    InstalledTree tree;
    QDir().mkpath(tree.bin());
    const auto resolve = [&](const QString& v) {
        if (v.isNull() || v.isEmpty())
            return v;
        return v.startsWith(QLatin1Char('@')) ? v.mid(1) : tree.root.filePath(v);
    };
    Environment env;
    env.set("HOME", tree.home(QStringLiteral("ann")));
    env.set("XDG_DATA_HOME", resolve(dataHome));
    env.set("XDG_CONFIG_HOME", resolve(configHome));

    const Folders f = common::foldersFor(tree.bin());
    QCOMPARE(f.layout, Layout::Installed);
    QCOMPARE(f.data, tree.root.filePath(expectedData));
    QCOMPARE(f.config, tree.root.filePath(expectedConfig));
    // Found from the executable's own folder, so that the tree can be moved.
    QCOMPARE(f.resources, tree.shared());
}

void TestPaths::portableWhenStoreOrSettingsBesideExecutable_data() {
    QTest::addColumn<QString>("besideExecutable");
    QTest::newRow("store") << "yfdb.dbz";
    QTest::newRow("settings file") << "nurelle.ini";
}

void TestPaths::portableWhenStoreOrSettingsBesideExecutable() {
    QFETCH(QString, besideExecutable);
    InstalledTree tree;
    writeFile(tree.bin() + QLatin1Char('/') + besideExecutable, "x");
    Environment env;
    env.set("XDG_DATA_HOME", tree.root.filePath(QStringLiteral("xdg/data")));
    env.set("XDG_CONFIG_HOME", tree.root.filePath(QStringLiteral("xdg/config")));

    const Folders f = common::foldersFor(tree.bin());
    QCOMPARE(f.layout, Layout::Portable);
    QCOMPARE(f.data, tree.bin());
    QCOMPARE(f.config, tree.bin());
    QCOMPARE(f.resources, tree.bin());
}

void TestPaths::overrideMeansPortable() {
    QTemporaryDir dir;
    Environment env;
    env.set("XDG_DATA_HOME", dir.filePath(QStringLiteral("xdg/data")));
    common::setAppDirOverride(dir.path()); // an empty folder: would be installed without it
    const auto restore = qScopeGuard([] { common::setAppDirOverride({}); });
    QCOMPARE(common::layout(), Layout::Portable);
    QCOMPARE(common::storePath(), dir.filePath(QStringLiteral("yfdb.dbz")));
    QCOMPARE(common::settingsPath(), dir.filePath(QStringLiteral("nurelle.ini")));
    QCOMPARE(common::resourcesDir(), dir.path());
    QCOMPARE(common::prepareUserFolders(), dir.path());
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("nurelle-portable")});
}

void TestPaths::firstStartCopiesDeliveredStoreOnce() {
    InstalledTree tree;
    QDir().mkpath(tree.bin());
    writeFile(tree.delivered(), kDeliveredBytes);
    QFile(tree.delivered())
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QDateTime deliveredTime = QFileInfo(tree.delivered()).lastModified();
    Environment env;
    env.set("XDG_DATA_HOME", tree.root.filePath(QStringLiteral("ann/data")));
    env.set("XDG_CONFIG_HOME", tree.root.filePath(QStringLiteral("ann/config")));
    const Folders f = common::foldersFor(tree.bin());
    const QString store = f.data + QStringLiteral("/yfdb.dbz");

    // First start: the folders are made and the store is hers, complete and writable.
    QCOMPARE(common::prepareUserFolders(f), f.data);
    QVERIFY(QFileInfo(f.config).isDir());
    QCOMPARE(entries(f.data), QStringList{QStringLiteral("yfdb.dbz")}); // no temporary left over
    QCOMPARE(readFile(store), kDeliveredBytes);
    QVERIFY(QFileInfo(store).isWritable());

    // She works with it; the second start must not put the delivered one back.
    {
        QFile own(store);
        QVERIFY(own.open(QIODevice::Append));
        own.write("her diet records");
    }
    QCOMPARE(common::prepareUserFolders(f), f.data);
    QCOMPARE(entries(f.data), QStringList{QStringLiteral("yfdb.dbz")});
    QCOMPARE(readFile(store), kDeliveredBytes + "her diet records");

    // The delivered store is only read.
    QCOMPARE(readFile(tree.delivered()), kDeliveredBytes);
    QCOMPARE(QFileInfo(tree.delivered()).lastModified(), deliveredTime);
    QCOMPARE(entries(tree.shared()), QStringList{QStringLiteral("yfdb.dbz")});
    QVERIFY(entries(tree.bin()).isEmpty());
}

void TestPaths::secondUserGetsHerOwnStore() {
    InstalledTree tree;
    QDir().mkpath(tree.bin());
    writeFile(tree.delivered(), kDeliveredBytes);
    Environment env;
    env.set("XDG_CONFIG_HOME", QString());

    env.set("HOME", tree.home(QStringLiteral("ann")));
    env.set("XDG_DATA_HOME", QString());
    const Folders ann = common::foldersFor(tree.bin());
    common::prepareUserFolders(ann);
    {
        QFile own(ann.data + QStringLiteral("/yfdb.dbz"));
        QVERIFY(own.open(QIODevice::Append));
        own.write("ann's records");
    }

    env.set("HOME", tree.home(QStringLiteral("bea")));
    env.set("XDG_DATA_HOME", tree.root.filePath(QStringLiteral("bea-data")));
    const Folders bea = common::foldersFor(tree.bin());
    QVERIFY(bea.data != ann.data);
    common::prepareUserFolders(bea);
    QCOMPARE(readFile(bea.data + QStringLiteral("/yfdb.dbz")), kDeliveredBytes);
    QCOMPARE(readFile(ann.data + QStringLiteral("/yfdb.dbz")), kDeliveredBytes + "ann's records");
    QVERIFY(QFileInfo(tree.home(QStringLiteral("bea")) + QStringLiteral("/.config/nurelle")).isDir());
}

void TestPaths::noDeliveredStoreCopiesNothing() {
    // A broken install: the folders are still made, and opening the store later names the
    // missing file.
    InstalledTree tree;
    QDir().mkpath(tree.bin());
    Environment env;
    env.set("XDG_DATA_HOME", tree.root.filePath(QStringLiteral("data")));
    env.set("XDG_CONFIG_HOME", tree.root.filePath(QStringLiteral("config")));
    const Folders f = common::foldersFor(tree.bin());
    QCOMPARE(common::prepareUserFolders(f), f.data);
    QVERIFY(QFileInfo(f.data).isDir());
    QVERIFY(entries(f.data).isEmpty());
}

void TestPaths::dataFolderThatCannotBeMadeLeavesNothing() {
    // The data folder's place is taken by a file: nothing is copied anywhere, nothing is
    // thrown, and the delivered store is untouched; opening the store then names the path.
    InstalledTree tree;
    QDir().mkpath(tree.bin());
    writeFile(tree.delivered(), kDeliveredBytes);
    writeFile(tree.root.filePath(QStringLiteral("blocked")), "a file, not a folder");
    Environment env;
    env.set("XDG_DATA_HOME", tree.root.filePath(QStringLiteral("blocked")));
    env.set("XDG_CONFIG_HOME", tree.root.filePath(QStringLiteral("config")));
    const Folders f = common::foldersFor(tree.bin());
    QCOMPARE(f.data, tree.root.filePath(QStringLiteral("blocked/nurelle")));
    QCOMPARE(common::prepareUserFolders(f), f.data);
    QVERIFY(!QFileInfo::exists(f.data));
    QCOMPARE(readFile(tree.root.filePath(QStringLiteral("blocked"))), QByteArray("a file, not a folder"));
    QCOMPARE(entries(tree.shared()), QStringList{QStringLiteral("yfdb.dbz")});
    QCOMPARE(readFile(tree.delivered()), kDeliveredBytes);
}

void TestPaths::firstStartWithNoRoomSaysSo_data() {
    QTest::addColumn<QString>("room");
    QTest::newRow("a disk that fills") << QStringLiteral("disk");
    QTest::newRow("a file size limit") << QStringLiteral("limit");
}

// The delivered store does not fit where her data goes: nothing half-copied is left, and
// the start is told that there was no room, not that the store is missing.
void TestPaths::firstStartWithNoRoomSaysSo() {
    QFETCH(QString, room);
    InstalledTree tree;
    QDir().mkpath(tree.bin());
    const QByteArray delivered(3 * 1024 * 1024, 'd');
    writeFile(tree.delivered(), delivered);
    const QString data = tree.root.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    bool mounted = false;
    if (room == QLatin1String("disk")) {
        // A small disk of its own; only root can make one.
        mounted = ::geteuid() == 0 &&
                  QProcess::execute(QStringLiteral("mount"),
                                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                     QStringLiteral("size=1m"), QStringLiteral("tmpfs"), data}) == 0;
        if (!mounted)
            QSKIP("no small disk can be made here");
    }
    struct Unmount {
        QString folder;
        bool on;
        ~Unmount() {
            if (on)
                QProcess::execute(QStringLiteral("umount"), {folder});
        }
    } unmount{data, mounted};
    Environment env;
    env.set("XDG_DATA_HOME", data);
    env.set("XDG_CONFIG_HOME", tree.root.filePath(QStringLiteral("config")));
    const Folders f = common::foldersFor(tree.bin());

    common::FirstCopyTrouble trouble;
    if (room == QLatin1String("limit")) {
        rlimit old{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        rlimit small = old;
        small.rlim_cur = 1024 * 1024;
        const auto previous = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not the end
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        common::prepareUserFolders(f, &trouble);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    } else {
        common::prepareUserFolders(f, &trouble);
    }
    QCOMPARE(trouble.store, f.data + QStringLiteral("/yfdb.dbz"));
    QVERIFY(trouble.noRoom);
    QCOMPARE(trouble.bytesNeeded, qint64(delivered.size()));
    QCOMPARE(entries(f.data), QStringList{}); // no store, no temporary copy
    QCOMPARE(readFile(tree.delivered()), delivered);

    // With room again, the next start makes the store, and says nothing.
    if (mounted)
        QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                   {QStringLiteral("-o"), QStringLiteral("remount,size=8m"), data}),
                 0);
    common::FirstCopyTrouble none;
    common::prepareUserFolders(f, &none);
    QVERIFY(none.store.isEmpty());
    QCOMPARE(readFile(f.data + QStringLiteral("/yfdb.dbz")), delivered);
}

void TestPaths::portableStartWritesOnlyItsMark() {
    InstalledTree tree;
    writeFile(tree.bin() + QStringLiteral("/yfdb.dbz"), "portable store");
    writeFile(tree.delivered(), kDeliveredBytes);
    Environment env;
    env.set("XDG_DATA_HOME", tree.root.filePath(QStringLiteral("data")));
    env.set("XDG_CONFIG_HOME", tree.root.filePath(QStringLiteral("config")));
    const Folders f = common::foldersFor(tree.bin());
    QCOMPARE(common::prepareUserFolders(f), tree.bin());
    QCOMPARE(entries(tree.bin()),
             (QStringList{QStringLiteral("nurelle-portable"), QStringLiteral("yfdb.dbz")}));
    QCOMPARE(QFile::permissions(tree.bin() + QStringLiteral("/nurelle-portable")),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
    QCOMPARE(readFile(tree.bin() + QStringLiteral("/yfdb.dbz")), QByteArray("portable store"));
    QVERIFY(!QFileInfo::exists(tree.root.filePath(QStringLiteral("data"))));
    QVERIFY(!QFileInfo::exists(tree.root.filePath(QStringLiteral("config"))));
}

// A portable folder whose store was removed (or whose settings file was never written)
// stays the data folder once it has been used, so the missing store is told there.
void TestPaths::markedFolderStaysPortableWithoutStoreOrSettings() {
    InstalledTree tree;
    writeFile(tree.bin() + QStringLiteral("/yfdb.dbz"), "portable store");
    writeFile(tree.delivered(), kDeliveredBytes);
    Environment env;
    env.set("XDG_DATA_HOME", tree.root.filePath(QStringLiteral("data")));
    env.set("XDG_CONFIG_HOME", tree.root.filePath(QStringLiteral("config")));
    common::prepareUserFolders(common::foldersFor(tree.bin()));
    QVERIFY(QFile::remove(tree.bin() + QStringLiteral("/yfdb.dbz")));
    const Folders f = common::foldersFor(tree.bin());
    QCOMPARE(f.layout, Layout::Portable);
    QCOMPARE(f.data, tree.bin());
    QCOMPARE(common::prepareUserFolders(f), tree.bin());
    QVERIFY(!QFileInfo::exists(tree.bin() + QStringLiteral("/yfdb.dbz")));
    QVERIFY(!QFileInfo::exists(tree.root.filePath(QStringLiteral("data"))));
    // Without the mark the same folder would be taken for an installed program's.
    QVERIFY(QFile::remove(tree.bin() + QStringLiteral("/nurelle-portable")));
    QCOMPARE(common::foldersFor(tree.bin()).layout, Layout::Installed);
}

void TestPaths::reportProjectFromCurrentFolderElseResources() {
    QTemporaryDir resources;
    QTemporaryDir work;
    writeFile(resources.filePath(QStringLiteral("tzbg.rav")), "installed");
    writeFile(resources.filePath(QStringLiteral("sumrep.rav")), "installed");
    writeFile(work.filePath(QStringLiteral("sumrep.rav")), "the user's own");
    common::setAppDirOverride(resources.path());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(previous);
        common::setAppDirOverride({});
    });
    QCOMPARE(readFile(common::resourceFile(QStringLiteral("tzbg.rav"))), QByteArray("installed"));
    QCOMPARE(readFile(common::resourceFile(QStringLiteral("sumrep.rav"))), QByteArray("the user's own"));
    // A missing one is named where it was looked for last, among the installed data.
    QCOMPARE(common::resourceFile(QStringLiteral("yyfx.rav")),
             resources.filePath(QStringLiteral("yyfx.rav")));
}

void TestPaths::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: the program starts
    QTest::addColumn<QStringList>("outputHas");
    QTest::addColumn<bool>("quitWhenShown");
    const QStringList help{QStringLiteral("用法：nurelle"), QStringLiteral("Usage: nurelle"),
                           QStringLiteral("--version"), QStringLiteral("显示版本"),
                           QStringLiteral("show the version")};
    const QStringList version{QStringLiteral("版本 " NURELLE_TEST_VERSION),
                              QStringLiteral("version " NURELLE_TEST_VERSION)};
    QTest::newRow("no options") << QStringList{"/usr/bin/nurelle"} << -1 << QStringList{} << false;
    QTest::newRow("--help") << QStringList{"/usr/bin/nurelle", "--help"} << 0 << help << false;
    QTest::newRow("-h") << QStringList{"nurelle", "-h"} << 0 << help << false;
    QTest::newRow("--version") << QStringList{"/usr/bin/nurelle", "--version"} << 0 << version << false;
    QTest::newRow("-v") << QStringList{"nurelle", "-v"} << 0 << version << false;
    QTest::newRow("help wins over version")
        << QStringList{"nurelle", "--version", "--help"} << 0 << help << false;
    // Qt's own options are Qt's to read.
    QTest::newRow("Qt options pass") << QStringList{"nurelle", "-platform", "offscreen"} << -1
                                     << QStringList{} << false;
    QTest::newRow("after -- nothing is an option")
        << QStringList{"nurelle", "--", "--help"} << -1 << QStringList{} << false;
    QTest::newRow("check start") << QStringList{"nurelle", "--quit-when-shown"} << -1 << QStringList{}
                                 << true;
    QTest::newRow("help names --store") << QStringList{"nurelle", "--help"} << 0
                                        << QStringList{"--store", "客户数据文件", "client store"} << false;
    QTest::newRow("--store without a file")
        << QStringList{"nurelle", "--store"} << 2 << QStringList{"--store", "路径", "path"} << false;
    QTest::newRow("--store= without a file")
        << QStringList{"nurelle", "--store="} << 2 << QStringList{"--store needs"} << false;
    QTest::newRow("--store with a file")
        << QStringList{"nurelle", "--store", "a.dbz"} << -1 << QStringList{} << false;
}

void TestPaths::commandLineStore_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("store");
    const QString here = QDir::currentPath();
    QTest::newRow("none") << QStringList{"nurelle"} << QString();
    QTest::newRow("relative") << QStringList{"nurelle", "--store", "clients/a.dbz"}
                              << here + "/clients/a.dbz";
    QTest::newRow("absolute, joined") << QStringList{"nurelle", "--store=/data/王芳.dbz"} << "/data/王芳.dbz";
    QTest::newRow("with other options")
        << QStringList{"nurelle", "--quit-when-shown", "--store", "/x/b.dbz"} << "/x/b.dbz";
    QTest::newRow("a file named like an option")
        << QStringList{"nurelle", "--store", "--help"} << here + "/--help";
    QTest::newRow("after --") << QStringList{"nurelle", "--", "--store", "/x/b.dbz"} << QString();
}

void TestPaths::commandLineStore() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, store);
    const common::CommandLine line = common::parseCommandLine(arguments);
    QVERIFY(!line.exitCode);
    QCOMPARE(line.store, store);
}

void TestPaths::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outputHas);
    QFETCH(bool, quitWhenShown);
    const common::CommandLine line = common::parseCommandLine(arguments);
    QCOMPARE(line.exitCode.value_or(-1), exitCode);
    for (const QString& text : outputHas)
        QVERIFY2(line.output.contains(text), qPrintable(line.output));
    if (exitCode < 0)
        QVERIFY(line.output.isEmpty());
    QCOMPARE(line.quitWhenShown, quitWhenShown);
    QCOMPARE(common::applicationVersion(), QStringLiteral(NURELLE_TEST_VERSION));
}

QTEST_GUILESS_MAIN(TestPaths)
#include "test_paths.moc"
