#pragma once

namespace common {

// Keeps two decimals of x without rounding, the way every stored mean, share, intake and
// body-mass index is written. x is first written with 15 significant digits, so a value
// that floating point holds just below a hundredth keeps that hundredth (21.29 stays
// 21.29); then everything past the second decimal is dropped (123.456 gives 123.45).
// The result is the double nearest the kept two-decimal text, so it prints, compares and
// sorts as that text. A negative value is cut towards zero: cut(-x) == -cut(x).
double cutTwoDecimals(double x);

} // namespace common
