#include "numtext/scan.h"

#include <algorithm>
#include <cstdint>

#include "numtext/ext64.h"
#include "numtext/pow10.h"
#include "numtext/round.h"
#include "stop/ascii_case.h"
#include "stop/fatal_stop.h"

namespace kova {

namespace {

constexpr std::size_t kScanLimit = 255;  // characters examined after the leading blanks
constexpr int kSignificandDigits = 18;   // decimal digits that reach the value
constexpr int kExponentCap = 32767;      // exponent digits accumulate up to this and stay
constexpr int kMinScale = -346;
constexpr int kMaxScale = 314;
constexpr std::uint64_t kUint32Max = 0xFFFFFFFFu;
constexpr double kInt32Min = -2147483648.0;
constexpr double kInt32Max = 2147483647.0;

// The characters of one scan: at most kScanLimit from where it starts. Past
// the limit or the end of the text it reads NUL, which, like a NUL in the
// text, cannot continue any number.
class Cursor {
 public:
  Cursor(std::string_view text, std::size_t start)
      : text_(text), position_(start), end_(std::min(text.size(), start + kScanLimit)) {}

  char peek() const { return position_ < end_ ? text_[position_] : '\0'; }
  void advance() { ++position_; }
  std::size_t position() const { return position_; }
  // Counts the limit afresh from the current position (after a "&" prefix).
  Cursor restarted() const { return Cursor(text_, position_); }

 private:
  std::string_view text_;
  std::size_t position_;
  std::size_t end_;
};

bool isLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool isInnerBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Hexadecimal or octal digit value, or -1.
int digitValue(char c, unsigned base) {
  int value = -1;
  if (isDigit(c)) {
    value = c - '0';
  } else if (base == 16 && asciiUpper(c) >= 'A' && asciiUpper(c) <= 'F') {
    value = asciiUpper(c) - 'A' + 10;
  }
  return value < static_cast<int>(base) ? value : -1;
}

// The parts of a decimal form, as the scan gathers them.
struct DecimalParts {
  bool negative = false;
  bool anyDigit = false;  // some significand digit, zero or not
  bool point = false;
  bool exponentPart = false;      // an E or D was consumed
  std::uint64_t significand = 0;  // the first 18 digits from the first non-zero one
  int digitsTaken = 0;
  int digitsBeforePoint = 0;  // from the first non-zero digit on
  int zerosAfterPoint = 0;    // between the point and the first non-zero digit
  int exponent = 0;
};

void skipInnerBlanks(Cursor& cursor) {
  while (isInnerBlank(cursor.peek())) cursor.advance();
}

// One optional "+" or "-"; true for "-".
bool readSign(Cursor& cursor) {
  const char c = cursor.peek();
  if (c != '+' && c != '-') return false;
  cursor.advance();
  return c == '-';
}

// Digits with at most one point; a second point ends the number.
void readSignificand(Cursor& cursor, DecimalParts& parts) {
  for (;; skipInnerBlanks(cursor)) {
    const char c = cursor.peek();
    if (c == '.' && !parts.point) {
      parts.point = true;
    } else if (isDigit(c)) {
      parts.anyDigit = true;
      const bool leadingZero = parts.digitsTaken == 0 && c == '0';
      if (leadingZero) {
        if (parts.point) ++parts.zerosAfterPoint;
      } else {
        if (parts.digitsTaken < kSignificandDigits) {
          parts.significand = parts.significand * 10 + static_cast<unsigned>(c - '0');
          ++parts.digitsTaken;
        }
        if (!parts.point) ++parts.digitsBeforePoint;
      }
    } else {
      return;
    }
    cursor.advance();
  }
}

// E or D, an optional sign, digits; no digits means exponent 0.
void readExponent(Cursor& cursor, DecimalParts& parts) {
  const char letter = asciiUpper(cursor.peek());
  if (letter != 'E' && letter != 'D') return;
  parts.exponentPart = true;
  cursor.advance();
  skipInnerBlanks(cursor);
  const bool negative = readSign(cursor);
  skipInnerBlanks(cursor);
  int magnitude = 0;
  for (; isDigit(cursor.peek()); skipInnerBlanks(cursor)) {
    magnitude = std::min(magnitude * 10 + (cursor.peek() - '0'), kExponentCap);
    cursor.advance();
  }
  parts.exponent = negative ? -magnitude : magnitude;
}

// The 18-digit significand times ten to the decimal scale, then rounded to a
// double; the sign is applied last.
void decimalValue(const DecimalParts& parts, ScanResult& result) {
  if (parts.significand == 0) return;  // no digits, or only zeros: +0
  std::uint64_t significand = parts.significand;
  for (int i = parts.digitsTaken; i < kSignificandDigits; ++i) significand *= 10;
  const int scale = std::clamp(parts.exponent + parts.digitsBeforePoint - kSignificandDigits -
                                   (parts.digitsBeforePoint == 0 ? parts.zerosAfterPoint : 0),
                               kMinScale, kMaxScale);
  const Ext64 magnitude = scaleByPowerOfTen(Ext64::fromUint64(significand), scale);
  // Too large: at least 2^1024 - 2^970, which would round past the largest double.
  if (!magnitude.fitsDouble()) {
    result.overflow = true;
    return;
  }
  // Nearest, ties to even; below the double range a subnormal or 0, silently.
  const double value = magnitude.toDouble();
  result.value = parts.negative ? -value : value;
}

ScanResult scanDecimal(Cursor& cursor) {
  DecimalParts parts;
  skipInnerBlanks(cursor);
  parts.negative = readSign(cursor);
  skipInnerBlanks(cursor);
  readSignificand(cursor, parts);
  readExponent(cursor, parts);
  skipInnerBlanks(cursor);

  ScanResult result;
  result.anyDigit = parts.anyDigit;
  decimalValue(parts, result);
  result.plainInteger = parts.anyDigit && !parts.point && !parts.exponentPart && !result.overflow &&
                        result.value >= kInt32Min && result.value <= kInt32Max;
  return result;
}

// Takes an "&H" (hexadecimal) or "&O" / "&" (octal) prefix and returns its
// base; the scan limit counts afresh after it.
unsigned takePrefix(Cursor& cursor) {
  cursor.advance();  // the "&"
  const char letter = asciiUpper(cursor.peek());
  if (letter == 'H' || letter == 'O') cursor.advance();
  cursor = cursor.restarted();
  return letter == 'H' ? 16 : 8;
}

// The sign and digits after a prefix, accumulated as an unsigned 32-bit
// value. More digits than 32 bits hold stop with "Overflow".
ScanResult scanPrefixedDigits(Cursor& cursor, unsigned base) {
  const bool negative = readSign(cursor);
  std::uint64_t digits = 0;
  bool anyDigit = false;
  for (int d = digitValue(cursor.peek(), base); d >= 0; d = digitValue(cursor.peek(), base)) {
    digits = digits * base + static_cast<unsigned>(d);
    if (digits > kUint32Max) fatalStop(ErrorCode::kOverflow);
    anyDigit = true;
    cursor.advance();
  }
  const auto pattern = static_cast<std::uint32_t>(negative ? 0u - digits : digits);

  ScanResult result;
  result.anyDigit = anyDigit;
  result.plainInteger = anyDigit && digits <= (negative ? 0x80000000u : 0x7FFFFFFFu);
  // Without a following "&" mark, an in-range pattern whose upper 16 bits are
  // zero reads as a signed 16-bit value (&HFFFF is -1); otherwise it reads
  // as a signed 32-bit value (&HFFFFFFFF is -1 as well).
  if (cursor.peek() != '&' && result.plainInteger && (pattern >> 16) == 0) {
    result.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern));
  } else {
    result.value = static_cast<std::int32_t>(pattern);
  }
  return result;
}

// Sets fitsInt16, then takes the type mark after the number (and its blanks).
void applyTypeMark(Cursor& cursor, ScanResult& result) {
  result.fitsInt16 = result.plainInteger && result.value >= -32768.0 && result.value <= 32767.0;
  switch (cursor.peek()) {
    case '#':
    case '!':
      break;
    case '%':
      if (!result.fitsInt16) fatalStop(ErrorCode::kTypeMismatch);
      break;
    case '&':
      if (!result.plainInteger) fatalStop(ErrorCode::kTypeMismatch);
      break;
    default:
      return;  // not a mark: left in place
  }
  cursor.advance();
}

}  // namespace

ScanResult scanNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isLeadingBlank(text[start])) ++start;
  Cursor cursor(text, start);
  ScanResult result =
      cursor.peek() == '&' ? scanPrefixedDigits(cursor, takePrefix(cursor)) : scanDecimal(cursor);
  applyTypeMark(cursor, result);
  result.stop = cursor.position();
  return result;
}

double textToNumber(std::string_view text) {
  const ScanResult result = scanNumber(text);
  if (result.overflow) fatalStop(ErrorCode::kOverflow);
  return result.value;
}

std::int32_t textToInt32(std::string_view text) {
  return roundToInt32(textToNumber(text));
}

std::int32_t hexTextToInt32(std::string_view digits) {
  Cursor cursor(digits, 0);
  ScanResult result = scanPrefixedDigits(cursor, 16);
  applyTypeMark(cursor, result);
  return static_cast<std::int32_t>(result.value);  // a 16- or 32-bit value, exact
}

}  // namespace kova
