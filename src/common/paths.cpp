#include "common/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace common {

namespace {
QString& appDirOverride() {
    static QString dir;
    return dir;
}
} // namespace

QString appDir() {
    if (!appDirOverride().isEmpty())
        return appDirOverride();
    return QCoreApplication::applicationDirPath();
}

void setAppDirOverride(const QString& dir) {
    appDirOverride() = dir;
}

QString storePath() {
    return QDir(appDir()).filePath(QString::fromLatin1(kStoreFileName));
}

QString settingsPath() {
    return QDir(appDir()).filePath(QString::fromLatin1(kSettingsFileName));
}

} // namespace common
