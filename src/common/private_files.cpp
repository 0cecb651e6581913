/*
 * Creates folders and files that only their owner can open, and narrows the process's own defaults
 * to match. The modes are set explicitly after creation, so the result does not hang on the umask
 * that protectProcess sets.
 */
#include "common/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
} // namespace

// Works upwards first: with only /a present, /a/b/c recurses to /a, then makes b and then c. The
// recursion ends at an existing folder or at the root, which is its own parent.
bool makePrivateFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent != clean && !makePrivateFolder(parent))
        return false;
    // EEXIST is tolerated because another process may have made the folder since the check above;
    // the final isDir tells a folder from a file of that name.
    if (::mkdir(QFile::encodeName(clean).constData(), kFolderMode) != 0 && errno != EEXIST)
        return false;
    // mkdir's mode is cut by the umask only; say it outright in case the umask is odd.
    ::chmod(QFile::encodeName(clean).constData(), kFolderMode);
    return QFileInfo(clean).isDir();
}

bool tightenFolder(const QString& path) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) != 0)
        return true;
    if (!S_ISDIR(info.st_mode))
        return false;
    if ((info.st_mode & 077) == 0)
        return true;
    if (info.st_uid != ::geteuid())
        return false;
    return ::chmod(name.constData(), (info.st_mode & 0700) | kFolderMode) == 0;
}

bool createPrivateFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return false;
    // The mode given to open applies only to a file it creates, so an existing file needs this
    // call to lose its wider mode.
    const bool ok = ::fchmod(fd, kFileMode) == 0;
    ::close(fd);
    return ok;
}

bool makeFilePrivate(const QString& path) {
    return ::chmod(QFile::encodeName(path).constData(), kFileMode) == 0;
}

void protectProcess() {
    ::umask(077);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const struct rlimit none { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace common
