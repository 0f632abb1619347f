/*
 * Multiplies by one table constant per non-zero base-8 digit of the scale: -83 uses 10^-3, 10^-16,
 * then 10^-64.
 */
#include "numtext/pow10.h"

#include <cassert>

#include "numtext/pow10_table.h"

namespace kova {

Ext64 scaleByPowerOfTen(Ext64 value, int scale) {
  assert(scale >= -kMaxPow10Scale && scale <= kMaxPow10Scale);
  const Pow10Table& table = scale < 0 ? kReciprocalPowersOfTen : kPowersOfTen;
  int rest = scale < 0 ? -scale : scale;
  for (int level = 0; rest != 0; ++level, rest /= 8) {
    const int digit = rest % 8;
    // Digit 0 means a factor of 1 and has no column.
    if (digit == 0) continue;
    const Pow10Constant& power = table[level][digit - 1];
    value = value * Ext64::fromParts(false, power.significand, power.exponent);
  }
  return value;
}

}  // namespace kova
