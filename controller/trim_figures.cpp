/*
 * Converts offset counts into the ppt and hertz texts of the trim screen, and the guard in hertz
 * back into counts. The figures stay exact rationals until fixedText or roundToInt64 rounds them,
 * so no error builds up between the steps.
 */
#include "controller/trim_figures.h"

#include <cstdint>

#include "numtext/decimal_text.h"
#include "numtext/exact_decimal.h"
#include "numtext/hex.h"
#include "unit/frequency_command.h"

namespace kova {
namespace {

Rational ppt(std::int64_t counts, const OffsetScale& scale) {
  return Rational(counts) * scale.perCount * Rational::powerOfTen(12);
}

Rational hertz(std::int64_t counts, const OffsetScale& scale) {
  return Rational(counts) * scale.perCount * scale.nominalHz;
}

}  // namespace

std::string signedFixedText(const Rational& value, int decimals) {
  std::string text = fixedText(value, decimals);
  // The sign follows the exact value, not the rounded text, so a tiny positive value still shows a
  // "+" before its zeros.
  if (!value.isNegative() && !value.isZero()) text.insert(0, "+");
  return text;
}

OffsetFigures offsetFiguresOf(std::int32_t counts, const OffsetScale& scale) {
  return OffsetFigures{std::to_string(counts), eightHexDigits(counts),
                       signedFixedText(ppt(counts, scale), kPptDecimals),
                       signedFixedText(hertz(counts, scale), kHertzDecimals)};
}

std::string stepText(std::int32_t counts, const OffsetScale& scale) {
  return std::to_string(counts) + (counts == 1 ? " count = " : " counts = ") +
         fixedText(ppt(counts, scale), kPptDecimals) + " ppt";
}

std::string nominalText(const OffsetScale& scale) {
  return exactDecimalText(scale.nominalHz).value_or("?") + " Hz";
}

std::string scaleText(const OffsetScale& scale) {
  return scientificText(exactDecimalText(scale.perCount).value_or("0")) + " per count";
}

// roundToInt64 may land above the limit, so one count is taken off then: 7.6 rounds to 8 and gives
// 7, while 7.4 gives 7 directly. A limit outside the 64-bit range gives INT64_MAX.
std::int64_t guardCounts(const OffsetScale& scale) {
  const Rational limit =
      parseDecimalText(kOffsetGuardHz).value / (scale.perCount * scale.nominalHz);
  const std::optional<std::int64_t> nearest = roundToInt64(limit);
  if (!nearest) return INT64_MAX;
  return Rational(*nearest) > limit ? *nearest - 1 : *nearest;
}

}  // namespace kova
