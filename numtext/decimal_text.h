#pragma once

// Decimal texts read exactly into a Rational, as precise as they are
// written: an optional sign, digits with at most one point (at least one
// digit), and an optional exponent, "e" or "E" with an optional sign and
// digits. "8388607.9918", "-.5", "6.8e-13", "1E+7". No blanks, no other
// forms.
//
// Bounds, generous for measured values: at most kDecimalTextDigits
// significant digits (from the first non-zero digit to the last non-zero
// one, so leading and trailing zeros cost nothing), and a non-zero value of
// magnitude at least 10^-kDecimalTextPowerLimit and below
// 10^kDecimalTextPowerLimit.

#include <cstddef>
#include <string>
#include <string_view>

#include "numtext/rational.h"

namespace kova {

inline constexpr int kDecimalTextDigits = 40;
inline constexpr int kDecimalTextPowerLimit = 60;

enum class DecimalTextError {
  kNone,
  kNoNumber,       // no digit where the number should be, or text after it
  kTooManyDigits,  // more than kDecimalTextDigits significant digits
  kOutOfRange,     // beyond the magnitude bounds
};

struct DecimalScan {
  Rational value;          // the number; zero unless `error` is kNone
  std::size_t length = 0;  // bytes of the text the number took
  DecimalTextError error = DecimalTextError::kNone;
};

// The decimal number at the start of `text`; it ends at the first byte that
// cannot continue it. An "e" that no exponent digit follows is not part of
// the number ("5e" and "5em" take one byte). A number that breaks a bound
// still reports the length it took.
DecimalScan scanDecimalText(std::string_view text);

// The whole of `text` as a decimal number; kNoNumber when anything follows it.
DecimalScan parseDecimalText(std::string_view text);

// What is wrong, to follow a quoted text in a message: "is not a decimal
// number", "has more than 40 significant digits", ...; empty for kNone.
std::string decimalTextProblem(DecimalTextError error);

}  // namespace kova
