#pragma once

#include "numtext/ext64.h"

namespace kova {

// The magnitude of a decimal scale that the constants of pow10_table.h can
// reach: three base-8 digits.
inline constexpr int kMaxPow10Scale = 511;

// value * 10^scale in the 64-bit-significand arithmetic: the base-8 digits of
// |scale| are taken lowest first, and for each non-zero digit k at position j
// the running value is multiplied by the constant 10^(k * 8^j) (scale > 0) or
// 10^-(k * 8^j) (scale < 0), every product rounded to nearest, ties to even.
// Requires |scale| <= kMaxPow10Scale.
Ext64 scaleByPowerOfTen(Ext64 value, int scale);

}  // namespace kova
