#pragma once

#include <QString>

namespace common {

// The folder that holds the executable, the data store, the settings file and the
// report projects. Tests point it at a temporary folder.
QString appDir();
void setAppDirOverride(const QString& dir); // empty: back to the executable's folder

inline constexpr const char* kStoreFileName = "yfdb.dbz";
inline constexpr const char* kSettingsFileName = "nurelle.ini";

QString storePath();    // appDir() + "/yfdb.dbz"
QString settingsPath(); // appDir() + "/nurelle.ini"

} // namespace common
