#include "common/config.h"

#include "common/paths.h"

#include "common/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QStringDecoder>
#include <QStringList>
#include <fcntl.h>
#include <unistd.h>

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
    {Config::Key::AskPasswordAtStart, "AskPasswordAtStart", "0"},
    {Config::Key::PasswordChange, "PasswordChange", "none"},
}};

// The table must list every key once, in the enum's order: value() indexes it by key.
constexpr bool tableFollowsKeys() {
    for (int i = 0; i < Config::kKeyCount; ++i) {
        if (static_cast<int>(kSettings[i].key) != i)
            return false;
    }
    return static_cast<int>(Config::Key::PasswordChange) == Config::kKeyCount - 1;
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

void Config::setValue(Key key, const QString& value) {
    values_[indexOf(key)] = value;
}

bool Config::usesDeliveredPassword() const {
    return !asksPasswordAtStart() && value(Key::StorePassword) == defaultValue(Key::StorePassword);
}

bool Config::asksPasswordAtStart() const {
    return value(Key::AskPasswordAtStart) == QLatin1String("1");
}

namespace {
// The line's value as the reader takes it back: blanks around a value are dropped and one
// pair of surrounding quotes is taken off, so a value with either is written in quotes.
QByteArray storedValue(const QString& value) {
    const bool quoteIt =
        value != value.trimmed() ||
        (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')));
    return quoteIt ? '"' + value.toUtf8() + '"' : value.toUtf8();
}
} // namespace

bool Config::write(const QString& iniPath, const QList<QPair<Key, QString>>& changes) {
    // A value is one line: a line break would cut it there and leave the rest as junk.
    for (const auto& change : changes)
        if (change.second.contains(QLatin1Char('\n')) || change.second.contains(QLatin1Char('\r')))
            return false;
    QList<QByteArray> lines;
    {
        QFile old(iniPath);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly))
                return false;
            lines = old.readAll().split('\n');
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
        }
    }
    QList<bool> placed(changes.size(), false);
    QByteArray section;
    qsizetype sectionEnd = -1; // after the last line of [Nurelle]
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The byte order mark some editors put in front of the file, which the reader skips.
        const QByteArray line = i == 0 && lines[i].startsWith("\xEF\xBB\xBF") ? lines[i].mid(3) : lines[i];
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            if (section == kSection)
                sectionEnd = i + 1;
            continue;
        }
        if (section != kSection)
            continue;
        const qsizetype eq = line.indexOf('=');
        const QByteArray name = eq < 0 ? QByteArray() : line.left(eq).trimmed();
        bool dropped = false;
        for (qsizetype c = 0; c < changes.size(); ++c) {
            if (name != kSettings[indexOf(changes[c].first)].storedName)
                continue;
            if (placed[c] || changes[c].second.isEmpty()) {
                dropped = true;
            } else {
                lines[i] = name + '=' + storedValue(changes[c].second);
                placed[c] = true;
            }
        }
        if (dropped) {
            lines.removeAt(i--);
            continue;
        }
        sectionEnd = i + 1;
    }
    if (sectionEnd < 0) {
        lines << QByteArray("[") + kSection + ']';
        sectionEnd = lines.size();
    }
    for (qsizetype c = 0; c < changes.size(); ++c)
        if (!placed[c] && !changes[c].second.isEmpty())
            lines.insert(sectionEnd++, QByteArray(kSettings[indexOf(changes[c].first)].storedName) + '=' +
                                           storedValue(changes[c].second));

    makePrivateFolder(QFileInfo(iniPath).absolutePath());
    const QString part = partFileOf(iniPath);
    if (!createPrivateFile(part))
        return false;
    QFile file(part);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QByteArray& line : lines)
        ok = ok && file.write(line + '\n') == line.size() + 1;
    ok = ok && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    ok = ok && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(iniPath).constData()) == 0;
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    // The rename itself on the disk: the settings are the mark of which key the stores have.
    const int dir = ::open(QFile::encodeName(QFileInfo(iniPath).absolutePath()).constData(), O_RDONLY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

QString Config::storedName(Key key) {
    return QString::fromLatin1(kSettings[indexOf(key)].storedName);
}

QString Config::defaultValue(Key key) {
    return QString::fromUtf8(kSettings[indexOf(key)].defaultValue);
}

} // namespace common
