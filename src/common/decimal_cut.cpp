#include "common/decimal_cut.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace common {

namespace {

// x >= 0 and finite. Reads x as 15 significant decimal digits and an exponent, then
// rebuilds the number from the digits down to the hundredths.
double cutNonNegative(double x) {
    if (x == 0.0)
        return 0.0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", x); // d.dddddddddddddde±XX: 15 digits
    char digits[16];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    digits[15] = '\0';
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);

    // The digit at index i has the place value 10^(exponent - i). Keep those down to
    // 10^-2, as a whole number of hundredths.
    const int kept = exponent + 3; // digits whose place is at least 10^-2
    if (kept <= 0)
        return 0.0;
    if (kept > 15) {
        // No fraction survives at 15 significant digits.
        return std::strtod(buf, nullptr);
    }
    long long hundredths = 0;
    for (int i = 0; i < kept; ++i)
        hundredths = hundredths * 10 + (digits[i] - '0');
    // The stored value is the double nearest the two-decimal text ("7.94" reads back as
    // 7.94, not one unit in the last place below it). Whole part plus fraction summed in
    // double can land one unit low; the quotient of two exact integers is rounded once by
    // the hardware, which is the same as the whole plus the fraction taken exactly and
    // rounded to a double at the end. The hundredths fit in 53 bits here (kept <= 15).
    return static_cast<double>(hundredths) / 100.0;
}

} // namespace

double cutTwoDecimals(double x) {
    if (!std::isfinite(x))
        return x;
    return x < 0 ? -cutNonNegative(-x) : cutNonNegative(x);
}

} // namespace common
