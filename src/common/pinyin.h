#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace common {

// The short code (简码) of a text: the uppercase pinyin initial of each Chinese character,
// e.g. 大米 -> "DM", 粳米（标一） -> "JMBY". It is what a user types to find a food or a
// client quickly, so it keeps whatever she can type and drops what she cannot:
//   - a Chinese character gives the initial of its customary reading (Unihan's first
//     Mandarin reading; the table is generated from the Unicode Character Database);
//   - Latin letters and digits, half- or full-width, are kept as they are, letters
//     uppercased (维生素C -> "WSSC", 伊利2段 -> "YL2D");
//   - everything else (blanks, brackets, punctuation, other scripts) is skipped.
// An empty text, or one without a codable character, gives an empty code.
QString pinyinInitials(const QString& text);

// A food's own name: the part before its qualifiers in （…） and its aliases in […]
// (鸡（代表值） -> 鸡, 曲酒[白酒]（55度） -> 曲酒). A name that starts with a bracket is
// its own name.
QString foodOwnName(const QString& name);

// The aliases a food's name gives in […], each on its own (番茄[西红柿] -> 西红柿,
// 马铃薯[土豆、洋芋] -> 土豆, 洋芋).
QStringList foodAliases(const QString& name);

// The 简码 stored with a food: the initials of its own name, so that qualifiers such as
// 代表值 or a cooking method do not lengthen what she types (鸡（代表值） -> "J").
QString foodShortCode(const QString& name);

// What each codable character of a text may be typed as, one set per character in the
// order of pinyinInitials: a Chinese character answers the initial of every reading a
// modern dictionary gives it (番茄: {F} {Q, J}), a letter or digit itself. A set is a
// bit mask: bits 0-25 the letters A-Z, 26-35 the digits 0-9.
QVector<quint64> typingSets(const QString& text);

// The bit of typingSets for an ASCII letter (either case) or digit; 0 for anything else.
quint64 typingBit(QChar c);

} // namespace common
