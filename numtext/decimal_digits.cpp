#include "numtext/decimal_digits.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "numtext/ext64.h"
#include "numtext/pow10.h"
#include "numtext/wide_int.h"

namespace kova {

namespace {

constexpr int kSignificantDigits = 16;
// Added to the 64-bit fraction before the digits are cut: 922 * 2^-64 is just
// under 0.5 * 10^-16, half a unit of the sixteenth digit of a value in
// [0.1, 1), so cutting the digits afterwards rounds them half up.
constexpr std::uint64_t kHalfUnitOfSixteenthDigit = 922;

// floor(e * log10(2)) + 1 for a binary exponent e, |e| <= 1650: the decimal
// point position of 2^e, so that 10^(p - 1) <= 2^e < 10^p. 78913 / 2^18 is
// log10(2) closely enough that the floor is exact in that range; for e < 0,
// floor(e * log10(2)) = -floor(-e * log10(2)) - 1 as -e * log10(2) is never
// a whole number.
int pointPosOfPowerOfTwo(int e) {
  assert(e >= -1650 && e <= 1650);
  const int floorLog = e >= 0 ? (e * 78913) >> 18 : -((-e * 78913) >> 18) - 1;
  return floorLog + 1;
}

}  // namespace

// Step 1: zero. Step 2: sign and magnitude. Step 3: scale the magnitude into
// [0.1, 1). Step 4: the 64-bit fraction plus 922 units. Step 5: cut 16
// digits. Step 6: drop trailing zeros.
DecimalDigits DecimalDigits::of(double value) {
  DecimalDigits result;
  if (value == 0.0) return result;
  result.sign = value < 0.0 ? '-' : ' ';
  const Ext64 magnitude = Ext64::fromDouble(std::fabs(value));

  // The magnitude lies in [2^e, 2^(e+1)) with e = exponent + 63, so p from
  // 2^e is its point position or one less, and m * 10^-p lies in [0.1, 2).
  int pointPos = pointPosOfPowerOfTwo(magnitude.exponent() + 63);
  Ext64 scaled = scaleByPowerOfTen(magnitude, -pointPos);
  if (scaled.exponent() >= -63) {  // scaled >= 1: one place more
    ++pointPos;
    scaled = scaleByPowerOfTen(magnitude, -pointPos);
  }
  // Now 0.1 <= scaled < 1 up to the rounding of the products, which the 922
  // units below more than cover at 0.1. The fraction is scaled * 2^64, its
  // bits below 2^-64 cut off; the shift is 0 to 3.
  const int shift = -64 - scaled.exponent();
  assert(shift >= 0 && shift <= 3);
  std::uint64_t fraction = scaled.significand() >> shift;

  fraction += kHalfUnitOfSixteenthDigit;
  if (fraction < kHalfUnitOfSixteenthDigit) {  // carried past 1: rounds up to 10^pointPos
    result.digits = "1";
    result.pointPos = pointPos + 1;
    return result;
  }
  // Each digit is the integer part of ten times the remaining fraction.
  std::string digits;
  for (int i = 0; i < kSignificantDigits; ++i) {
    const Uint128 tenfold = multiplyWide(fraction, 10);
    digits.push_back(static_cast<char>('0' + tenfold.high));
    fraction = tenfold.low;
  }
  assert(digits.front() != '0');
  digits.erase(digits.find_last_not_of('0') + 1);
  result.digits = digits;
  result.pointPos = pointPos;
  return result;
}

}  // namespace kova
