#include "numtext/round.h"

#include <cmath>
#include <cstdint>

#include "stop/fatal_stop.h"

namespace kova {

std::int32_t roundToInt32(const Ext64& value) {
  if (value.isZero()) return 0;
  // value = significand * 2^exponent with the significand in [2^63, 2^64):
  // from exponent 0 on the magnitude is at least 2^63, far out of range.
  // Below that the fraction bits are cut off and the integer part rounded to
  // nearest, ties to even (2.5 -> 2, 3.5 -> 4), by the rounding every Ext64
  // result takes; a magnitude under 1/2 gives 0.
  if (value.exponent() >= 0) fatalStop(ErrorCode::kOverflow);
  const std::uint64_t magnitude = value.roundedMagnitude();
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
