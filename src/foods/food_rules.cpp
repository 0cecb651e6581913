#include "foods/food_rules.h"

#include "common/text.h"

#include <limits>

namespace foods {

std::optional<qint32> parseWholeNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt; // no digits
    // Accumulate as a negative number so that -2147483648 fits.
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 - (c - u'0');
        if (value < lowest)
            return std::nullopt;
    }
    if (!negative) {
        if (-value > std::numeric_limits<qint32>::max())
            return std::nullopt;
        value = -value;
    }
    return static_cast<qint32>(value);
}

bool isValidFoodNumber(const QString& text) {
    if (common::gbkLength(text) != 5)
        return false;
    const std::optional<qint32> kind = parseWholeNumber(text.left(2));
    return kind && *kind <= kHighestKindNumber;
}

QString storedFoodName(const QString& typed) {
    const QString name = common::trimmed(typed);
    return name.isEmpty() ? typed : name;
}

} // namespace foods
