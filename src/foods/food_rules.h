#pragma once

// Input rules of the food windows that need no screen.

#include <QString>
#include <QtGlobal>

#include <optional>

namespace foods {

// A whole number as the nutrient filter takes it: decimal digits (ASCII) with an
// optional sign, in the range of a 32-bit signed integer. Blanks may lead; nothing may
// follow the digits, not even a blank. "  -5" and "+5" read, "12 ", "1.5", "1e3", "- 5"
// and "" do not.
std::optional<qint32> parseWholeNumber(const QString& text);

// The highest number that a food number may start with: the kind codes run to 28.
inline constexpr int kHighestKindNumber = 28;

// A food number is exactly 5 bytes long in the GBK code page (a Chinese character counts
// two) and its first two characters read as a whole number not above 28. The text is
// taken as the edit shows it, not trimmed: a blank is part of the number.
bool isValidFoodNumber(const QString& text);

// The name a food is stored under: the typed name without its surrounding blanks, which the
// diet record drops from what she types before it looks a food up, so that a stray blank
// never makes a food that no entry can name. A name of blanks only is kept as typed: blanks
// count as content for the name check.
QString storedFoodName(const QString& typed);

} // namespace foods
