#include "numtext/ext64.h"

#include <bit>
#include <cassert>

#include "stop/fatal_stop.h"
#include "numtext/wide_int.h"

// Representation: value = (negative ? -1 : 1) * significand * 2^exponent, the
// significand normalized (bit 63 set) for every non-zero value and 0 for zero.
// Zero keeps a sign as IEEE arithmetic gives it. The exponent is an int with no
// bounds of its own: every value this program forms (doubles, 18-digit
// significands, powers of ten up to 10^+-448 and their products) stays far
// inside the x87 extended range, whose limits are therefore not modelled.

namespace kova {

namespace {

// IEEE 754 double layout.
constexpr int kDoubleSignificandSize = 53;          // Includes the hidden bit.
constexpr int kDoublePhysicalSignificandSize = 52;  // Excludes the hidden bit.
// A normal double is (hidden bit + fraction) * 2^(field - 1075), the
// significand taken as a 53-bit integer.
constexpr int kDoubleExponentBias = 1075;
constexpr int kDoubleDenormalExponent = -1074;  // weight of a subnormal's last bit
constexpr int kDoubleMaxExponent =
    1023 - kDoublePhysicalSignificandSize;  // of the integer significand
constexpr std::uint64_t kDoubleHiddenBit = std::uint64_t{1} << kDoublePhysicalSignificandSize;
constexpr std::uint64_t kDoubleFractionMask = kDoubleHiddenBit - 1;
constexpr std::uint64_t kDoubleSignMask = std::uint64_t{1} << 63;
constexpr int kDoubleExponentFieldMax = 0x7FF;  // infinities and NaNs

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Whether a value cut at some bit rounds up, nearest with ties to even.
// `half` is the first dropped bit, `sticky` whether any later dropped bit is
// set, `kept` the retained bits. Exactly half way (half set, sticky clear)
// rounds towards an even `kept`.
constexpr bool roundsUp(std::uint64_t kept, bool half, bool sticky) {
  return half && (sticky || (kept & 1u) != 0);
}

// `value` >> `shift`, rounded to nearest with ties to even. Any shift is
// allowed; a shift of 65 or more drops every bit and rounds to 0 (the value is
// below half a unit then).
std::uint64_t shiftRightRounded(std::uint64_t value, int shift) {
  if (shift <= 0) return value;
  if (shift > 64) return 0;
  if (shift == 64) return roundsUp(0, (value & kTopBit) != 0, (value & ~kTopBit) != 0) ? 1 : 0;
  const std::uint64_t kept = value >> shift;
  const std::uint64_t halfBit = std::uint64_t{1} << (shift - 1);
  return kept + (roundsUp(kept, (value & halfBit) != 0, (value & (halfBit - 1)) != 0) ? 1 : 0);
}

// The double bits of a non-negative value, rounded to nearest with ties to
// even, subnormals included; `overflow` tells that the rounded value exceeds
// the largest double (the magnitude is at least 2^1024 - 2^970).
struct DoubleRounding {
  std::uint64_t bits = 0;
  bool overflow = false;
};

DoubleRounding roundToDoubleBits(std::uint64_t significand, int exponent) {
  if (significand == 0) return {};
  // Keep 53 bits; for a result below 2^-1022 keep only the bits down to 2^-1074.
  int shift = 64 - kDoubleSignificandSize;
  if (exponent + shift < kDoubleDenormalExponent) shift = kDoubleDenormalExponent - exponent;
  std::uint64_t kept = shiftRightRounded(significand, shift);
  int keptExponent = exponent + shift;
  if (kept == (kDoubleHiddenBit << 1)) {  // rounding carried into a 54th bit
    kept >>= 1;
    ++keptExponent;
  }
  if (kept < kDoubleHiddenBit) return {kept, false};  // subnormal or zero: exponent field 0
  if (keptExponent > kDoubleMaxExponent) return {0, true};
  const auto field = static_cast<std::uint64_t>(keptExponent + kDoubleExponentBias);
  return {(field << kDoublePhysicalSignificandSize) | (kept & kDoubleFractionMask), false};
}

}  // namespace

Ext64 Ext64::fromParts(bool negative, std::uint64_t significand, int exponent) {
  Ext64 result;
  result.negative_ = negative;
  if (significand == 0) return result;
  // A 64-bit significand always fits: normalizing is exact.
  const int leadingZeros = std::countl_zero(significand);
  result.significand_ = significand << leadingZeros;
  result.exponent_ = exponent - leadingZeros;
  return result;
}

Ext64 Ext64::fromUint64(std::uint64_t value) {
  return fromParts(false, value, 0);
}

Ext64 Ext64::fromInt64(std::int64_t value) {
  const bool negative = value < 0;
  // The magnitude in unsigned arithmetic, so INT64_MIN has one too.
  const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                           : static_cast<std::uint64_t>(value);
  return fromParts(negative, magnitude, 0);
}

Ext64 Ext64::fromDouble(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits & kDoubleSignMask) != 0;
  const auto field = static_cast<int>((bits >> kDoublePhysicalSignificandSize) & 0x7FFu);
  const std::uint64_t fraction = bits & kDoubleFractionMask;
  // No double this program keeps is infinite or NaN (forming one stops it);
  // such a value has no Ext64 form and counts as an invalid operation.
  if (field == kDoubleExponentFieldMax) fatalStop(ErrorCode::kOverflow);
  if (field == 0) return fromParts(negative, fraction, kDoubleDenormalExponent);
  return fromParts(negative, fraction | kDoubleHiddenBit, field - kDoubleExponentBias);
}

// Product: the exact 128-bit product of the significands, rounded to its top
// 64 bits, nearest with ties to even.
Ext64 operator*(const Ext64& a, const Ext64& b) {
  Ext64 result;
  result.negative_ = a.negative_ != b.negative_;
  if (a.isZero() || b.isZero()) return result;
  const Uint128 product = multiplyWide(a.significand_, b.significand_);
  // Both factors lie in [2^63, 2^64), so the product lies in [2^126, 2^128):
  // its top bit is bit 127 or bit 126.
  std::uint64_t kept = product.high;
  std::uint64_t dropped = product.low;
  int exponent = a.exponent_ + b.exponent_ + 64;
  if ((kept & kTopBit) == 0) {
    kept = (kept << 1) | (dropped >> 63);
    dropped <<= 1;
    --exponent;
  }
  if (roundsUp(kept, (dropped & kTopBit) != 0, (dropped & ~kTopBit) != 0)) {
    ++kept;
    if (kept == 0) {  // all ones rounded up to the next power of two
      kept = kTopBit;
      ++exponent;
    }
  }
  result.significand_ = kept;
  result.exponent_ = exponent;
  return result;
}

// Quotient: a 64-bit quotient of the significands with its remainder, rounded
// nearest with ties to even by comparing twice the remainder with the divisor.
Ext64 operator/(const Ext64& a, const Ext64& b) {
  if (b.isZero()) fatalStop(a.isZero() ? ErrorCode::kOverflow : ErrorCode::kDivisionByZero);
  Ext64 result;
  result.negative_ = a.negative_ != b.negative_;
  if (a.isZero()) return result;
  // Scale the dividend so the quotient lies in [2^63, 2^64): by 2^63 when
  // a.significand >= b.significand (ratio in [1, 2)), else by 2^64 (ratio in
  // [1/2, 1)). Either way the high half stays below the divisor.
  Uint128 dividend;
  int exponent = a.exponent_ - b.exponent_;
  if (a.significand_ >= b.significand_) {
    dividend = Uint128{a.significand_ >> 1, a.significand_ << 63};
    exponent -= 63;
  } else {
    dividend = Uint128{a.significand_, 0};
    exponent -= 64;
  }
  const WideQuotient division = divideWide(dividend, b.significand_);
  std::uint64_t kept = division.quotient;
  assert((kept & kTopBit) != 0);
  // remainder / divisor is the dropped fraction: above 1/2 rounds up, exactly
  // 1/2 goes to even (r > d - r is 2r > d without overflow).
  const std::uint64_t r = division.remainder;
  const std::uint64_t d = b.significand_;
  const bool half = r >= d - r;
  const bool sticky = r != d - r;
  if (roundsUp(kept, half, sticky)) {
    ++kept;
    if (kept == 0) {
      kept = kTopBit;
      ++exponent;
    }
  }
  result.significand_ = kept;
  result.exponent_ = exponent;
  return result;
}

double Ext64::toDouble() const {
  const DoubleRounding rounded = roundToDoubleBits(significand_, exponent_);
  if (rounded.overflow) fatalStop(ErrorCode::kOverflow);
  return std::bit_cast<double>(rounded.bits | (negative_ ? kDoubleSignMask : 0));
}

bool Ext64::fitsDouble() const {
  return !roundToDoubleBits(significand_, exponent_).overflow;
}

std::uint64_t Ext64::roundedMagnitude() const {
  assert(exponent_ < 0 || isZero());
  return shiftRightRounded(significand_, -exponent_);
}

}  // namespace kova
