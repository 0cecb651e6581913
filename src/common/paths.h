#pragma once

#include <QString>

namespace common {

// Where the program keeps its files. There are two layouts:
//
// - Portable: a data store or settings file stands beside the executable (the build tree,
//   a copied folder, a USB stick). Everything lives in that one folder, as it always has.
// - Installed: nothing of the user's stands beside the executable. The user's data (store,
//   backups, chart pictures) goes under $XDG_DATA_HOME/nurelle, the settings file under
//   $XDG_CONFIG_HOME/nurelle, and the read-only data (report projects, recipe sheets, the
//   delivered store) is read from ../share/nurelle beside the executable's bin folder, so
//   that an installed tree can be moved as a whole.
//
// The decision is taken afresh on each call, from the files that exist at that moment.
enum class Layout { Portable, Installed };
Layout layout();

// The executable's folder, or the folder the tests point it at. An override always means
// the portable layout in that folder.
QString appDir();
void setAppDirOverride(const QString& dir); // empty: back to the executable's folder

QString dataDir();      // the store, backups, chart pictures; writable
QString configDir();    // the settings file; writable
QString resourcesDir(); // report projects, recipe sheets sp/, the delivered store; read only

inline constexpr const char* kStoreFileName = "yfdb.dbz";
inline constexpr const char* kSettingsFileName = "nurelle.ini";

QString storePath();          // dataDir() + "/yfdb.dbz"
QString settingsPath();       // configDir() + "/nurelle.ini"
QString deliveredStorePath(); // resourcesDir() + "/yfdb.dbz"

// Whether `file` is `path` or lies below it, both made absolute and clean (a link followed
// where it exists).
bool isWithinPath(const QString& file, const QString& path);

// Whether `file` is one of the program's own files in the data folder `dataFolder`: the
// shared store, anything in its clients/ (the clients' stores) or backup/ (kept copies). A
// file chosen to save an export to must never be one: it would replace a store in use.
bool isOwnDataFile(const QString& file, const QString& dataFolder);

// A read-only file named without a path (a report project): the one in the current
// directory if there is one there, else the one in resourcesDir().
QString resourceFile(const QString& name);

// The folders as decided for an executable in `executableDir`, with the XDG variables and
// home folder of the current environment. The functions above apply it to the running
// program; tests apply it to a folder of their own.
struct Folders {
    Layout layout = Layout::Portable;
    QString data;
    QString config;
    QString resources;
};
Folders foldersFor(const QString& executableDir);
Folders folders(); // of the running program (or the override)

// Makes the user's folders ready before anything reads or writes them and returns the
// data folder. In the installed layout this creates the data and settings folders and, the
// first time only, copies the delivered store into the data folder: under a temporary name
// first and then renamed, so that a start that is cut short or a second copy of the
// program starting at the same moment never leaves a half-written store behind. The
// delivered store is only ever read. A copy that could not be made is told in `trouble`
// (when given), so that the start can say why instead of reporting a missing store.
struct FirstCopyTrouble {
    QString store;       // the store that was to be made; empty when nothing went wrong
    bool noRoom = false; // the disk (or the user's share of it) filled up
    qint64 bytesNeeded = 0;
    QString reason; // the system's words for any other failure
};
QString prepareUserFolders(FirstCopyTrouble* trouble = nullptr);
QString prepareUserFolders(const Folders& folders, FirstCopyTrouble* trouble = nullptr);

// A file in the making, named after the file it becomes and the process writing it
// ("<file>.<pid>.part"), so that a program cleaning up after a crash can tell the
// leftovers of a dead process from the work of one still running on the same folder.
QString partFileOf(const QString& file);
// Whether this temporary name (with or without its "-journal") was left by a process that
// no longer runs. A name without a process number comes from an older version, whose
// writer has ended as well. Names that are not temporary files are never leftovers.
bool isLeftoverPart(const QString& fileName);
bool processRunning(qint64 pid);

// The mark a portable folder carries once it has been used, so that it stays portable
// when its store or settings file goes missing.
inline constexpr const char* kPortableMarkFileName = "nurelle-portable";

} // namespace common
