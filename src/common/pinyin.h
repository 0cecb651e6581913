#pragma once

#include <QString>

namespace common {

// The short code (简码) of a name: the uppercase pinyin initial of each Chinese character,
// e.g. 大米 -> "DM", 粳米（标一） -> "JMBY". It is what a user types to find a food
// quickly, so it keeps whatever she can type from the name and drops what she cannot:
//   - a Chinese character gives the first letter of its most common reading (ICU's
//     "Han-Latin" transliteration, one character at a time);
//   - Latin letters and digits, half- or full-width, are kept as they are, letters
//     uppercased (维生素C -> "WSSC", 伊利2段 -> "YL2D");
//   - everything else (blanks, brackets, punctuation, other scripts) is skipped.
// An empty name, or one without a codable character, gives an empty code.
QString pinyinInitials(const QString& name);

} // namespace common
