#include "numtext/decimal_text.h"

#include <cstdint>

namespace kova {
namespace {

// Exponent digits accumulate up to here and stay: far beyond every bound,
// far below overflow.
constexpr std::int64_t kExponentCeiling = 1000000;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The significant digits met so far and where they stand.
struct Digits {
  std::string text;        // from the first non-zero digit to the last one
  std::int64_t count = 0;  // every digit, zeros included
  std::int64_t beforePoint = 0;
  std::int64_t first = -1;  // index (in `count`) of the first non-zero digit
  std::int64_t last = -1;   // and of the last one
  bool tooMany = false;

  void take(char c, bool afterPoint) {
    if (!afterPoint) ++beforePoint;
    const std::int64_t index = count++;
    if (c == '0') return;
    if (first < 0) first = index;
    last = index;
    const std::int64_t span = last - first + 1;
    if (span > kDecimalTextDigits) {
      tooMany = true;
      return;
    }
    // The zeros since the previous non-zero digit, then this one.
    text.resize(static_cast<std::size_t>(span), '0');
    text.back() = c;
  }
};

// The exponent part at `at`: its value and the bytes it took (0 when there
// is no exponent digit, so no exponent).
struct ExponentPart {
  std::int64_t value = 0;
  std::size_t length = 0;
};

ExponentPart scanExponent(std::string_view text, std::size_t at) {
  if (at >= text.size() || (text[at] != 'e' && text[at] != 'E')) return {};
  std::size_t end = at + 1;
  bool negative = false;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) negative = text[end++] == '-';
  if (end >= text.size() || !isDigit(text[end])) return {};
  std::int64_t value = 0;
  for (; end < text.size() && isDigit(text[end]); ++end) {
    if (value < kExponentCeiling) value = value * 10 + (text[end] - '0');
  }
  return ExponentPart{negative ? -value : value, end - at};
}

Rational digitsValue(const std::string& digits) {
  FixedUint value;
  for (const char c : digits) {
    // At most kDecimalTextDigits digits: far inside the width.
    value = *checkedAdd(*checkedMultiply(value, FixedUint(10)),
                        FixedUint(static_cast<std::uint64_t>(c - '0')));
  }
  return Rational::fromParts(false, value, FixedUint(1));
}

}  // namespace

DecimalScan scanDecimalText(std::string_view text) {
  DecimalScan scan;
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

  Digits digits;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
    } else if (isDigit(c)) {
      digits.take(c, point);
    } else {
      break;
    }
  }
  if (digits.count == 0) {
    scan.error = DecimalTextError::kNoNumber;
    return scan;
  }
  const ExponentPart exponent = scanExponent(text, at);
  scan.length = at + exponent.length;
  if (digits.tooMany) {
    scan.error = DecimalTextError::kTooManyDigits;
    return scan;
  }
  if (digits.first < 0) return scan;  // zero, whatever its sign and exponent

  // The digit at index k stands for 10^(beforePoint - 1 - k + exponent).
  const std::int64_t leading = digits.beforePoint - 1 - digits.first + exponent.value;
  if (leading < -kDecimalTextPowerLimit || leading >= kDecimalTextPowerLimit) {
    scan.error = DecimalTextError::kOutOfRange;
    return scan;
  }
  const auto trailing = static_cast<int>(digits.beforePoint - 1 - digits.last + exponent.value);
  const Rational value = digitsValue(digits.text) * Rational::powerOfTen(trailing);
  scan.value = negative ? -value : value;
  return scan;
}

DecimalScan parseDecimalText(std::string_view text) {
  DecimalScan scan = scanDecimalText(text);
  if (scan.error == DecimalTextError::kNone && scan.length != text.size()) {
    scan.value = Rational();
    scan.error = DecimalTextError::kNoNumber;
  }
  return scan;
}

std::string decimalTextProblem(DecimalTextError error) {
  switch (error) {
    case DecimalTextError::kNone:
      return "";
    case DecimalTextError::kNoNumber:
      return "is not a decimal number";
    case DecimalTextError::kTooManyDigits:
      return "has more than " + std::to_string(kDecimalTextDigits) + " significant digits";
    case DecimalTextError::kOutOfRange:
      return "is out of range (a magnitude from 1e-" + std::to_string(kDecimalTextPowerLimit) +
             " to below 1e" + std::to_string(kDecimalTextPowerLimit) + ")";
  }
  return "";
}

}  // namespace kova
