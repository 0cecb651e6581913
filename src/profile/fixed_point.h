#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace profile {

// A quantity of the profile save: a whole count of ten-thousandths. Every value the save
// computes is rounded to the nearest ten-thousandth (halves to even) when it is held, so
// the figures it stores do not depend on binary floating point.
class Fixed4 {
public:
    static constexpr qint64 kScale = 10000;
    // Beyond this a typed number is refused rather than overflowing in a product.
    static constexpr qint64 kLimitUnits = 1'000'000'000'000'000; // 10^11 whole units

    constexpr Fixed4() = default;
    static constexpr Fixed4 fromUnits(qint64 units) { return Fixed4(units); }
    static constexpr Fixed4 whole(qint64 value) { return Fixed4(value * kScale); }

    // A number as typed in the profile window: digits with at most one point ("55",
    // "160.5", ".5", "5."), surrounding blanks ignored. Decimals past the fourth are
    // rounded (halves to even). Anything else, a lone point or two points included, is
    // not a number; neither is a value beyond the limit.
    static std::optional<Fixed4> parse(const QString& text);

    // A value read from the store, taken as the 15 significant digits it is printed with.
    static Fixed4 fromDouble(double value);

    constexpr qint64 units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / static_cast<double>(kScale); }
    bool isZero() const { return units_ == 0; }

    friend constexpr Fixed4 operator+(Fixed4 a, Fixed4 b) { return Fixed4(a.units_ + b.units_); }
    friend constexpr Fixed4 operator-(Fixed4 a, Fixed4 b) { return Fixed4(a.units_ - b.units_); }
    friend constexpr auto operator<=>(Fixed4 a, Fixed4 b) = default;

    // The product, held: rounded to the nearest ten-thousandth, halves to even.
    Fixed4 times(Fixed4 other) const;
    Fixed4 times(qint64 factor) const { return Fixed4(units_ * factor); }
    // The quotient, held the same way; `divisor` must not be zero.
    Fixed4 dividedBy(Fixed4 divisor) const;
    // This value scaled by num/den, held: (this × num ÷ den) with one rounding.
    Fixed4 scaled(qint64 num, qint64 den) const;

private:
    constexpr explicit Fixed4(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

// num ÷ den rounded to the nearest whole number, halves to even. Throws std::domain_error
// for a zero den and std::overflow_error for a quotient beyond a 64-bit count.
qint64 divideRoundHalfEven(__int128 num, __int128 den);

} // namespace profile
