#include "numtext/round.h"

#include <cmath>
#include <cstdint>

#include "stop/fatal_stop.h"

namespace kova {

std::int32_t roundToInt32(const Ext64& value) {
  if (value.isZero()) return 0;
  const std::uint64_t significand = value.significand();
  const int exponent = value.exponent();
  // value = significand * 2^exponent with the significand in [2^63, 2^64):
  // from exponent 0 on the magnitude is at least 2^63, far out of range;
  // at exponent -65 or below it is under 1/2 and rounds to 0.
  if (exponent >= 0) fatalStop(ErrorCode::kOverflow);
  if (exponent <= -65) return 0;
  // Here 1 <= shift <= 64: cut off the fraction bits and round the integer
  // part to nearest, ties to even (2.5 -> 2, 3.5 -> 4).
  const int shift = -exponent;
  std::uint64_t magnitude = 0;
  bool up = false;
  if (shift == 64) {
    up = significand > (std::uint64_t{1} << 63);  // exactly 1/2 goes to the even 0
  } else {
    magnitude = significand >> shift;
    const std::uint64_t halfBit = std::uint64_t{1} << (shift - 1);
    const bool half = (significand & halfBit) != 0;
    const bool sticky = (significand & (halfBit - 1)) != 0;
    up = half && (sticky || (magnitude & 1u) != 0);
  }
  magnitude += up ? 1 : 0;
  // The range is -2^31..2^31-1; the magnitude 2^31 fits only with a minus sign.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  if (magnitude > kLimit || (magnitude == kLimit && !value.isNegative())) {
    fatalStop(ErrorCode::kOverflow);
  }
  const auto result = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(value.isNegative() ? -result : result);
}

std::int32_t roundToInt32(double value) {
  // NaN and the infinities are invalid operands of the conversion.
  if (!std::isfinite(value)) fatalStop(ErrorCode::kOverflow);
  return roundToInt32(Ext64::fromDouble(value));
}

}  // namespace kova
