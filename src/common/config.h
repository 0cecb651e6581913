#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace common {

// The application's five settings. Each has a stored name in the [Nurelle] section of
// the settings file beside the executable and a default that applies when the file, the
// section or the key is missing, the value is empty, or the file cannot be read.
//
// The file is read line by line: `Name=value`, the value taken as written up to the end
// of the line (blanks around it dropped; wrap it in double quotes to keep them), so a
// password may hold ; # \ or a comma. Lines starting with ; or # are comments. A line
// that is not used (unknown or miscased name, no '=', another section, an empty value)
// keeps its default and is named in warnings(); one bad line never costs the others.
class Config {
public:
    // StorePassword is the passphrase of every store (the delivered store's by default);
    // AskPasswordAtStart "1" keeps it out of the file and asks for it at every start;
    // PasswordChange "renaming" marks a change of the stores' key that was cut short after
    // every store had been written under the new key (see store/key_change.h).
    enum class Key {
        ApplicationTitle,
        MainCaption,
        WebAddress,
        Telephone,
        StorePassword,
        AskPasswordAtStart,
        PasswordChange
    };
    static constexpr int kKeyCount = static_cast<int>(Key::PasswordChange) + 1;

    // Defaults only.
    Config();
    // Reads the file once; anything missing or unreadable falls back to the default.
    explicit Config(const QString& iniPath);
    // The settings file beside the executable.
    static Config load();

    QString value(Key key) const;
    // For this run only (the password typed at start); the file is not changed.
    void setValue(Key key, const QString& value);

    // Whether the stores are under the passphrase every copy of the program ships with.
    bool usesDeliveredPassword() const;
    bool asksPasswordAtStart() const;

    // Rewrites the settings file with these values (an empty one removes the line), keeping
    // every other line as it was. The new file is written beside it (0600), put on the disk
    // and renamed over the old one, so a crash leaves the old settings or the new ones.
    static bool write(const QString& iniPath, const QList<QPair<Key, QString>>& changes);

    // A line that was not used, by its number and name (never by its value: the password
    // must not be shown).
    struct Warning {
        enum class Kind {
            Unreadable,   // the whole file (line 0)
            NotUtf8,      // the line's bytes
            NoEquals,     // no '='
            OtherSection, // name: quoted; expected: the section settings belong in
            Miscased,     // name: quoted; expected: the stored name
            Unknown,      // name: quoted
            EmptyValue,   // name: as written
            TooLong,      // name: as written; limit: the longest value taken
        };
        Kind kind;
        int line = 0; // from 1
        QString name;
        QString expected;
        int limit = 0;
    };
    // The lines that were not used, in file order; empty when all was well.
    const QList<Warning>& warnings() const { return warnings_; }

    static constexpr int kMaxValueLength = 1000; // a value this long is junk, no setting
    static constexpr const char* kSection = "Nurelle";

    static QString storedName(Key key);
    static QString defaultValue(Key key);

private:
    std::array<QString, kKeyCount> values_;
    QList<Warning> warnings_;
};

} // namespace common
