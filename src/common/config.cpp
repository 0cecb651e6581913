#include "common/config.h"

#include "common/paths.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace common {

namespace {

struct Setting {
    Config::Key key;
    const char* storedName;
    const char* defaultValue; // UTF-8
};

// The one table of settings: stored name and default of each key, in key order.
constexpr std::array<Setting, Config::kKeyCount> kSettings{{
    {Config::Key::ApplicationTitle, "ApplicationTitle", "Nurelle"},
    {Config::Key::MainCaption, "MainCaption", "Nurelle2.5V-K.7m友情版"},
    {Config::Key::WebAddress, "WebAddress", "nurelle.example"},
    {Config::Key::Telephone, "Telephone", "400-000-0000"},
    {Config::Key::StorePassword, "StorePassword", "kqmorb7.3"},
}};

constexpr const char* kSection = "Nurelle";

int indexOf(Config::Key key) {
    return static_cast<int>(key);
}

} // namespace

Config::Config() {
    for (const Setting& s : kSettings)
        values_[indexOf(s.key)] = QString::fromUtf8(s.defaultValue);
}

Config::Config(const QString& iniPath) : Config() {
    const QFileInfo info(iniPath);
    if (!info.isFile() || !info.isReadable())
        return;
    QSettings file(iniPath, QSettings::IniFormat);
    file.beginGroup(QString::fromLatin1(kSection));
    QStringList present;
    std::array<QString, kKeyCount> read;
    for (const Setting& s : kSettings) {
        const QString name = QString::fromLatin1(s.storedName);
        if (!file.contains(name))
            continue;
        const QVariant v = file.value(name);
        // QSettings reads an unquoted value with commas as a list; put it back together.
        read[indexOf(s.key)] =
            v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
        present << name;
    }
    file.endGroup();
    if (file.status() != QSettings::NoError)
        return; // a damaged file: keep every default rather than half of it
    for (const Setting& s : kSettings) {
        if (present.contains(QString::fromLatin1(s.storedName)))
            values_[indexOf(s.key)] = read[indexOf(s.key)];
    }
}

Config Config::load() {
    return Config(settingsPath());
}

QString Config::value(Key key) const {
    return values_[indexOf(key)];
}

QString Config::storedName(Key key) {
    return QString::fromLatin1(kSettings[indexOf(key)].storedName);
}

QString Config::defaultValue(Key key) {
    return QString::fromUtf8(kSettings[indexOf(key)].defaultValue);
}

} // namespace common
