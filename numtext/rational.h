#pragma once

// Rational: an exact signed fraction over FixedUint, always in lowest terms
// with a positive denominator. The calibrations compute with it from decimal
// texts (numtext/decimal_text.h) to the rounded word or offset, with no
// binary floating point on the way.
//
// A result that does not fit the width (far beyond anything a decimal text of
// kDecimalDigitLimit digits leads to in a few steps) and a division by zero
// give an invalid value instead. An invalid value stays invalid through every
// later step, so a chain of steps needs one isValid() check at its end.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "numtext/fixed_uint.h"

namespace kova {

class Rational {
 public:
  // Zero.
  Rational() = default;
  // The integer `value`.
  Rational(std::int64_t value);  // implicit: `x - 1` reads as written
  // numerator / denominator; invalid when the denominator is 0.
  static Rational fraction(std::int64_t numerator, std::int64_t denominator);
  // ±magnitude / denominator in lowest terms; invalid when the denominator is 0.
  static Rational fromParts(bool negative, const FixedUint& magnitude,
                            const FixedUint& denominator);
  // 10^n; requires -616 <= n <= 616.
  static Rational powerOfTen(int n);
  static Rational invalid();

  bool isValid() const { return valid_; }
  bool isZero() const { return valid_ && numerator_.isZero(); }
  bool isNegative() const { return valid_ && negative_; }
  bool isInteger() const { return valid_ && denominator_ == FixedUint(1); }
  const FixedUint& numeratorMagnitude() const { return numerator_; }
  const FixedUint& denominator() const { return denominator_; }

  Rational operator-() const;
  friend Rational operator+(const Rational& a, const Rational& b);
  friend Rational operator-(const Rational& a, const Rational& b);
  friend Rational operator*(const Rational& a, const Rational& b);
  friend Rational operator/(const Rational& a, const Rational& b);
  // |a|.
  friend Rational abs(const Rational& a);

  // Unordered when either side is invalid.
  friend std::partial_ordering operator<=>(const Rational& a, const Rational& b);
  friend bool operator==(const Rational& a, const Rational& b) {
    return (a <=> b) == std::partial_ordering::equivalent;
  }

 private:
  bool valid_ = true;
  bool negative_ = false;  // never set for zero
  FixedUint numerator_;
  FixedUint denominator_{1};
};

// The integer nearest to `value`, ties to the even one; invalid stays invalid.
Rational roundHalfEven(const Rational& value);

// The integer nearest to `value`, ties to even, when it lies in the signed
// 64-bit range; nothing otherwise, or for an invalid value.
std::optional<std::int64_t> roundToInt64(const Rational& value);

// `value` in plain decimal notation with exactly `decimals` digits after the
// point (none and no point for 0), rounded to the nearest such number, ties to
// the even last digit: "-0.1200", "50255055.8099", "716918854". A value that
// rounds to zero has no sign. "invalid" for an invalid value. Requires
// 0 <= decimals <= 100.
std::string fixedText(const Rational& value, int decimals);

}  // namespace kova
