#include "profile/fixed_point.h"

#include "common/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace profile {

qint64 divideRoundHalfEven(__int128 num, __int128 den) {
    if (den == 0)
        throw std::domain_error("division by zero");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den; // towards zero
    __int128 r = num % den; // same sign as num
    if (r != 0) {
        const __int128 twice = (r < 0 ? -r : r) * 2;
        const int direction = num < 0 ? -1 : 1;
        if (twice > den || (twice == den && (q % 2 != 0)))
            q += direction;
    }
    // Only absurd inputs (a weight of 10^10 kg over a height of 0.01 cm) get here; they
    // stop the save before it writes rather than wrap around.
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("fixed-point quotient beyond a 64-bit count");
    return static_cast<qint64>(q);
}

namespace {

// Digits with at most one point and an optional sign; the exact decimal is rounded to
// ten-thousandths, halves to even.
std::optional<Fixed4> parseDecimal(const QString& text, bool allowSign) {
    int at = 0;
    bool negative = false;
    if (allowSign && at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+'))) {
        negative = text[at] == QLatin1Char('-');
        ++at;
    }
    __int128 whole = 0;
    __int128 fraction = 0; // the first five decimals
    int fractionDigits = 0;
    bool anyDigit = false;
    bool point = false;
    bool beyondFifthNonZero = false;
    constexpr __int128 kWholeLimit = Fixed4::kLimitUnits / Fixed4::kScale;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - '0';
        if (!point) {
            whole = whole * 10 + digit;
            if (whole > kWholeLimit)
                return std::nullopt;
        } else if (fractionDigits < 5) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (digit != 0) {
            beyondFifthNonZero = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    while (fractionDigits < 5) {
        fraction *= 10;
        ++fractionDigits;
    }
    // fraction is in hundred-thousandths: round its last digit away.
    __int128 units = whole * Fixed4::kScale + fraction / 10;
    const int fifth = static_cast<int>(fraction % 10);
    if (fifth > 5 || (fifth == 5 && (beyondFifthNonZero || units % 2 != 0)))
        ++units;
    if (units > Fixed4::kLimitUnits)
        return std::nullopt;
    return Fixed4::fromUnits(static_cast<qint64>(negative ? -units : units));
}

} // namespace

std::optional<Fixed4> Fixed4::parse(const QString& text) {
    return parseDecimal(common::trimmed(text), false);
}

Fixed4 Fixed4::fromDouble(double value) {
    if (!std::isfinite(value))
        return Fixed4();
    const QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('e'))) {
        if (const auto parsed = parseDecimal(text, true))
            return *parsed;
    }
    // Tiny (below the fourth decimal) or huge values: the nearest ten-thousandth.
    const long double scaled = static_cast<long double>(value) * kScale;
    const long double limit = static_cast<long double>(kLimitUnits);
    return Fixed4(static_cast<qint64>(std::nearbyint(std::clamp(scaled, -limit, limit))));
}

Fixed4 Fixed4::times(Fixed4 other) const {
    return Fixed4(divideRoundHalfEven(static_cast<__int128>(units_) * other.units_, kScale));
}

Fixed4 Fixed4::dividedBy(Fixed4 divisor) const {
    return Fixed4(divideRoundHalfEven(static_cast<__int128>(units_) * kScale, divisor.units_));
}

Fixed4 Fixed4::scaled(qint64 num, qint64 den) const {
    return Fixed4(divideRoundHalfEven(static_cast<__int128>(units_) * num, den));
}

} // namespace profile
