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

DecimalDigits DecimalDigits::of(double value) {
  // Sign: zero of either sign is the default record; otherwise the sign is
  // noted and the magnitude carried on.
  DecimalDigits result;
  if (value == 0.0) return result;
  result.sign = value < 0.0 ? '-' : ' ';
  const Ext64 magnitude = Ext64::fromDouble(std::fabs(value));

  // Scaling: into [0.1, 1) with the 64-bit products. The magnitude m lies in
  // [2^e, 2^(e+1)) with e = exponent + 63; the point position p of 2^e is that of m
  // or one less, so m * 10^-p lies in [0.1, 2).
  int pointPos = pointPosOfPowerOfTwo(magnitude.exponent() + 63);
  Ext64 scaled = scaleByPowerOfTen(magnitude, -pointPos);
  if (scaled.exponent() >= -63) {  // scaled >= 1: one place more
    ++pointPos;
    scaled = scaleByPowerOfTen(magnitude, -pointPos);
  }
  // Fixed point: the 64-bit fraction, scaled * 2^64 with the bits below 2^-64
  // cut off (a shift of 0 to 3). Now 0.1 <= scaled < 1 up to the rounding of the
  // products, which the 922 units below more than cover at 0.1.
  const int shift = -64 - scaled.exponent();
  assert(shift >= 0 && shift <= 3);
  std::uint64_t fraction = scaled.significand() >> shift;

  // Rounding: half a unit of the 16th digit, less a hair; a carry out of the
  // fraction is a value that rounds up to the next power of ten.
  fraction += kHalfUnitOfSixteenthDigit;
  if (fraction < kHalfUnitOfSixteenthDigit) {
    result.digits = "1";
    result.pointPos = pointPos + 1;
    return result;
  }
  // Digits: each is the integer part of ten times the remaining
  // fraction; trailing zeros are dropped.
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
