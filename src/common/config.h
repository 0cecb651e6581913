#pragma once

#include <QString>

#include <array>

namespace common {

// The application's five settings. Each has a stored name in the [Nurelle] section of
// the settings file beside the executable and a default that applies when the file, the
// section or the key is missing, or the file cannot be read.
class Config {
public:
    enum class Key { ApplicationTitle, MainCaption, WebAddress, Telephone, StorePassword };
    static constexpr int kKeyCount = 5;

    // Defaults only.
    Config();
    // Reads the file once; anything missing or unreadable falls back to the default.
    explicit Config(const QString& iniPath);
    // The settings file beside the executable.
    static Config load();

    QString value(Key key) const;

    static QString storedName(Key key);
    static QString defaultValue(Key key);

private:
    std::array<QString, kKeyCount> values_;
};

} // namespace common
