#include "common/config.h"

#include "common/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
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

// The table must list every key once, in the enum's order: value() indexes it by key.
constexpr bool tableFollowsKeys() {
    for (int i = 0; i < Config::kKeyCount; ++i) {
        if (static_cast<int>(kSettings[i].key) != i)
            return false;
    }
    return static_cast<int>(Config::Key::StorePassword) == Config::kKeyCount - 1;
}
static_assert(tableFollowsKeys(), "the settings table and Config::Key are out of step");

constexpr const char* kSection = Config::kSection;
constexpr int kMaxValueLength = Config::kMaxValueLength;
// A name is quoted in a warning up to this many characters.
constexpr int kMaxQuotedName = 40;

QString quotedName(const QString& name) {
    QString shown = name.size() <= kMaxQuotedName ? name : name.left(kMaxQuotedName) + QStringLiteral("…");
    // Control characters would break the box's lines.
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar(u'?');
    }
    return shown;
}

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
    if (!info.exists())
        return;
    QFile file(iniPath);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        warnings_.append(Warning{Warning::Kind::Unreadable, 0, {}, {}, 0});
        return;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    QString section;
    for (int i = 0; i < lines.size(); ++i) {
        const int where = i + 1;
        using Kind = Warning::Kind;
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        QStringDecoder decode(QStringDecoder::Utf8);
        const QString line = decode(raw);
        if (decode.hasError()) {
            warnings_.append(Warning{Kind::NotUtf8, where, {}, {}, 0});
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            warnings_.append(Warning{Kind::NoEquals, where, {}, {}, 0});
            continue;
        }
        const QString name = line.left(eq).trimmed();
        const QString shownName = quotedName(name);
        if (section != QLatin1String(kSection)) {
            warnings_.append(Warning{Kind::OtherSection, where, shownName, QLatin1String(kSection), 0});
            continue;
        }
        const Setting* setting = nullptr;
        const Setting* miscased = nullptr;
        for (const Setting& s : kSettings) {
            const QLatin1String stored(s.storedName);
            if (name == stored)
                setting = &s;
            else if (name.compare(stored, Qt::CaseInsensitive) == 0)
                miscased = &s;
        }
        if (!setting) {
            if (miscased)
                warnings_.append(
                    Warning{Kind::Miscased, where, shownName, QLatin1String(miscased->storedName), 0});
            else
                warnings_.append(Warning{Kind::Unknown, where, shownName, {}, 0});
            continue;
        }
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (value.isEmpty()) {
            warnings_.append(Warning{Kind::EmptyValue, where, name, {}, 0});
            continue;
        }
        if (value.size() > kMaxValueLength) {
            warnings_.append(Warning{Kind::TooLong, where, name, {}, kMaxValueLength});
            continue;
        }
        values_[indexOf(setting->key)] = value;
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
