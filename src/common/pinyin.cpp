/*
 * Turns food names and other text into the letters and digits a user can type, and splits a food's
 * name into its own part and its bracketed aliases. One walk, forEachCodable, feeds both the short
 * code and the typing sets, so position i of one describes the same character as position i of the
 * other. The walk folds full-width letters and digits to ASCII and looks everything else up in the
 * sorted table. No state is kept between calls.
 */
#include "pinyin.h"

#include "pinyin_table.h"

#include <algorithm>

namespace common {
namespace {

// A binary search, so it relies on the table being sorted by code point. lower_bound stops at the
// first entry not below c, which may be another character or the end; both give nullptr.
const pinyin_table::Entry* entryOf(char32_t c) {
    const pinyin_table::Entry* begin = pinyin_table::kEntries;
    const pinyin_table::Entry* end = begin + pinyin_table::kEntryCount;
    const pinyin_table::Entry* found = std::lower_bound(
        begin, end, c, [](const pinyin_table::Entry& e, char32_t cp) { return e.codePoint < cp; });
    return found != end && found->codePoint == c ? found : nullptr;
}

// A full-width letter or digit as its ASCII one; anything else unchanged.
char32_t halfWidth(char32_t c) {
    if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A))
        return c - 0xFEE0;
    return c;
}

char32_t asciiUpper(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c;
}

bool isAsciiAlnum(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Either case of C gives bit 2, and the digit 2 gives bit 28.
quint64 bitOf(char32_t c) {
    c = asciiUpper(c);
    if (c >= U'A' && c <= U'Z')
        return quint64(1) << (c - U'A');
    if (c >= U'0' && c <= U'9')
        return quint64(1) << (26 + (c - U'0'));
    return 0;
}

bool opensQualifier(QChar c) {
    return c == u'（' || c == u'(' || c == u'[' || c == u'【';
}

// Calls f(customary initial, set of initials) for every codable character of text.
template <typename F>
void forEachCodable(const QString& text, F&& f) {
    // UCS-4 keeps a character beyond U+FFFF as one code point, where UTF-16 would give two
    // surrogates that match no table entry.
    for (char32_t raw : text.toUcs4()) {
        const char32_t c = halfWidth(raw);
        if (isAsciiAlnum(c)) {
            f(QChar(char16_t(asciiUpper(c))), bitOf(c));
        } else if (const pinyin_table::Entry* e = entryOf(c)) {
            f(QChar(e->first), quint64(e->letters));
        }
    }
}

} // namespace

QString pinyinInitials(const QString& text) {
    QString code;
    forEachCodable(text, [&](QChar first, quint64) { code += first; });
    return code;
}

QString foodOwnName(const QString& name) {
    const auto at = std::find_if(name.begin(), name.end(), opensQualifier);
    const QString own = name.left(at - name.begin()).trimmed();
    return own.isEmpty() ? name : own;
}

QStringList foodAliases(const QString& name) {
    QStringList aliases;
    qsizetype from = 0;
    while ((from = name.indexOf(u'[', from)) >= 0) {
        const qsizetype close = name.indexOf(u']', from + 1);
        if (close < 0)
            break;
        QString part;
        for (const QChar c : name.mid(from + 1, close - from - 1)) {
            if (c == u'、' || c == u'，' || c == u',' || c == u'；') {
                aliases << part.trimmed();
                part.clear();
            } else {
                part += c;
            }
        }
        // The last alias has no separator after it, so it is added here. Empty parts, as from
        // "[土豆、]", are removed at the end.
        aliases << part.trimmed();
        from = close + 1;
    }
    aliases.removeAll(QString());
    return aliases;
}

QString foodShortCode(const QString& name) {
    return pinyinInitials(foodOwnName(name));
}

QVector<quint64> typingSets(const QString& text) {
    QVector<quint64> sets;
    forEachCodable(text, [&](QChar, quint64 letters) { sets.append(letters); });
    return sets;
}

quint64 typingBit(QChar c) {
    return bitOf(c.unicode());
}

} // namespace common
