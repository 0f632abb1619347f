/*
 * Exact arithmetic on fractions held as a sign, a numerator magnitude and a denominator. Values
 * are kept in lowest terms and zero is never negative: fromParts ensures this with a gcd, while
 * multiplication reduces crosswise beforehand. A result too wide for FixedUint, or a division by
 * zero, becomes an invalid value that later operations pass on, so a chain of them can be checked
 * once at its end. Subtraction and comparison rest on addition, division on multiplication, and
 * the integer and text conversions on roundHalfEven.
 */
#include "numtext/rational.h"

#include <cassert>
#include <limits>

namespace kova {
namespace {

// Adding 1 before negating keeps the minimum in range: -2^63 becomes 2^63 - 1, and the 1 is put
// back in unsigned arithmetic.
std::uint64_t magnitude(std::int64_t value) {
  return value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1
                   : static_cast<std::uint64_t>(value);
}

// Where a product of two magnitudes does not fit, the result is invalid.
struct Checked {
  // Once false it stays false, so a caller can form several products and test once. A product that
  // failed is returned as zero, so nothing computed from it may be used before this test.
  bool ok = true;
  FixedUint multiply(const FixedUint& a, const FixedUint& b) {
    const std::optional<FixedUint> product = checkedMultiply(a, b);
    if (!product) ok = false;
    return product.value_or(FixedUint());
  }
};

// A magnitude and its sign, for the sums.
struct Signed {
  bool negative = false;
  FixedUint magnitude;
};

// a + b of two signed magnitudes; nothing when the sum does not fit.
std::optional<Signed> signedSum(const Signed& a, const Signed& b) {
  // Like signs add, which can overflow. Unlike signs take the smaller magnitude from the larger,
  // which cannot, and the larger one gives the sign: -5 + 3 is -(5 - 3).
  if (a.negative == b.negative) {
    const std::optional<FixedUint> sum = checkedAdd(a.magnitude, b.magnitude);
    if (!sum) return std::nullopt;
    return Signed{a.negative, *sum};
  }
  // Equal magnitudes give a zero that may carry a minus here; fromParts drops it.
  if (a.magnitude >= b.magnitude) return Signed{a.negative, subtract(a.magnitude, b.magnitude)};
  return Signed{b.negative, subtract(b.magnitude, a.magnitude)};
}

}  // namespace

Rational::Rational(std::int64_t value) : negative_(value < 0), numerator_(magnitude(value)) {}

// Signs that differ make the value negative, so 3/-4 is held as -3/4 with a positive denominator.
Rational Rational::fraction(std::int64_t numerator, std::int64_t denominator) {
  return fromParts((numerator < 0) != (denominator < 0), FixedUint(magnitude(numerator)),
                   FixedUint(magnitude(denominator)));
}

Rational Rational::fromParts(bool negative, const FixedUint& magnitude,
                             const FixedUint& denominator) {
  if (denominator.isZero()) return invalid();
  Rational value;
  // The denominator is non-zero here, so the gcd is too and both divisions are defined. For a zero
  // magnitude the gcd is the denominator itself, which turns 0/5 into 0/1.
  const FixedUint common = greatestCommonDivisor(magnitude, denominator);
  value.numerator_ = divide(magnitude, common).quotient;
  value.denominator_ = divide(denominator, common).quotient;
  value.negative_ = negative && !value.numerator_.isZero();
  return value;
}

Rational Rational::powerOfTen(int n) {
  assert(n >= -616 && n <= 616);
  return n >= 0 ? fromParts(false, FixedUint::powerOfTen(n), FixedUint(1))
                : fromParts(false, FixedUint(1), FixedUint::powerOfTen(-n));
}

Rational Rational::invalid() {
  Rational value;
  value.valid_ = false;
  return value;
}

Rational Rational::operator-() const {
  Rational value = *this;
  // Zero and invalid values come out without a sign.
  value.negative_ = valid_ && !numerator_.isZero() && !negative_;
  return value;
}

Rational operator+(const Rational& a, const Rational& b) {
  if (!a.valid_ || !b.valid_) return Rational::invalid();
  // a/b + c/d = (a d + c b) / (b d), brought to lowest terms by fromParts.
  Checked checked;
  // For 1/6 + 1/4 the products are 4, 6 and 24, and fromParts brings 10/24 to 5/12. All three
  // products must fit before that reduction.
  const Signed left{a.negative_, checked.multiply(a.numerator_, b.denominator_)};
  const Signed right{b.negative_, checked.multiply(b.numerator_, a.denominator_)};
  const FixedUint denominator = checked.multiply(a.denominator_, b.denominator_);
  const std::optional<Signed> sum = signedSum(left, right);
  if (!checked.ok || !sum) return Rational::invalid();
  return Rational::fromParts(sum->negative, sum->magnitude, denominator);
}

Rational operator-(const Rational& a, const Rational& b) {
  return a + -b;
}

Rational operator*(const Rational& a, const Rational& b) {
  if (!a.valid_ || !b.valid_) return Rational::invalid();
  if (a.numerator_.isZero() || b.numerator_.isZero()) return Rational();
  // Cross-reduced first, so the products are as small as the result allows
  // and already in lowest terms.
  const FixedUint g1 = greatestCommonDivisor(a.numerator_, b.denominator_);
  // For 4/9 × 3/8, g1 is 4 and g2 is 3, leaving (1 × 1) / (3 × 2) = 1/6.
  const FixedUint g2 = greatestCommonDivisor(b.numerator_, a.denominator_);
  Checked checked;
  Rational value;
  value.numerator_ =
      checked.multiply(divide(a.numerator_, g1).quotient, divide(b.numerator_, g2).quotient);
  value.denominator_ =
      checked.multiply(divide(a.denominator_, g2).quotient, divide(b.denominator_, g1).quotient);
  if (!checked.ok) return Rational::invalid();
  value.negative_ = (a.negative_ != b.negative_) && !value.numerator_.isZero();
  return value;
}

Rational operator/(const Rational& a, const Rational& b) {
  if (!a.valid_ || !b.valid_ || b.numerator_.isZero()) return Rational::invalid();
  // Swapping the parts of a fraction in lowest terms leaves it in lowest terms, so no gcd is
  // needed. The zero test above keeps the new denominator non-zero.
  Rational reciprocal;
  reciprocal.negative_ = b.negative_;
  reciprocal.numerator_ = b.denominator_;
  reciprocal.denominator_ = b.numerator_;
  return a * reciprocal;
}

Rational abs(const Rational& a) {
  Rational value = a;
  value.negative_ = false;
  return value;
}

// An invalid operand, or a difference that does not fit, compares as unordered, and then <, <=, >
// and >= all yield false.
std::partial_ordering operator<=>(const Rational& a, const Rational& b) {
  const Rational difference = a - b;
  if (!difference.isValid()) return std::partial_ordering::unordered;
  if (difference.isZero()) return std::partial_ordering::equivalent;
  return difference.isNegative() ? std::partial_ordering::less : std::partial_ordering::greater;
}

Rational roundHalfEven(const Rational& value) {
  if (!value.isValid()) return value;
  const FixedUint::Division division = divide(value.numeratorMagnitude(), value.denominator());
  // Nearest: up when the remainder is over half the denominator; at exactly
  // half, up only when that makes the quotient even. Compared as r against
  // d - r, which cannot overflow as 2r could.
  const FixedUint rest = subtract(value.denominator(), division.remainder);
  // 5/2 has quotient 2, remainder 1 and rest 1: a tie, and 2 is even, so it stays. 7/2 ties at 3
  // and goes up to 4. The sign plays no part, so -7/2 gives -4.
  const auto order = division.remainder <=> rest;
  const bool up = order > 0 || (order == 0 && !division.quotient.isEven());
  FixedUint rounded = division.quotient;
  if (up) {
    const std::optional<FixedUint> next = checkedAdd(rounded, FixedUint(1));
    if (!next) return Rational::invalid();
    rounded = *next;
  }
  // A small negative value such as -1/4 rounds to plain zero, since fromParts clears the sign.
  return Rational::fromParts(value.isNegative(), rounded, FixedUint(1));
}

std::optional<std::int64_t> roundToInt64(const Rational& value) {
  const Rational rounded = roundHalfEven(value);
  if (!rounded.isValid()) return std::nullopt;
  const std::optional<std::uint64_t> size = rounded.numeratorMagnitude().toUint64();
  constexpr std::uint64_t kMaxPositive = (std::uint64_t{1} << 63) - 1;
  if (!size) return std::nullopt;
  if (!rounded.isNegative()) {
    if (*size > kMaxPositive) return std::nullopt;
    return static_cast<std::int64_t>(*size);
  }
  // The negative side reaches one further, to magnitude 2^63. That magnitude has no positive int64
  // counterpart to negate, so the minimum is returned directly.
  if (*size > kMaxPositive + 1) return std::nullopt;
  return *size == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                   : -static_cast<std::int64_t>(*size);
}

std::string fixedText(const Rational& value, int decimals) {
  assert(decimals >= 0 && decimals <= 100);
  // Scaling first makes the last wanted decimal the units digit, so the value is rounded just
  // once.
  const Rational scaled = roundHalfEven(value * Rational::powerOfTen(decimals));
  if (!scaled.isValid()) return "invalid";
  std::string digits = scaled.numeratorMagnitude().decimalDigits();
  const auto fraction = static_cast<std::size_t>(decimals);
  // Leaves at least one digit before the point: 0.05 with two decimals scales to "5", is padded to
  // "005" and becomes "0.05".
  if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
  if (fraction > 0) digits.insert(digits.size() - fraction, 1, '.');
  // The sign is that of the rounded value, so -0.001 with two decimals prints "0.00".
  return (scaled.isNegative() ? "-" : "") + digits;
}

}  // namespace kova
