/*
 * Reads decimal texts and integers as a mantissa with a power of ten, then multiplies, divides,
 * compares and prints them in exact integers. Each operation on a list of factors first folds the
 * list into one signed Product whose magnitude grows as needed. Division and comparison next bring
 * both products to a shared power of ten, after which the magnitudes alone decide the answer.
 * Texts that break a limit and quotients that cannot be given come back as an empty optional.
 */
#include "numtext/decimal_quotient.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace kova {
namespace {

// An unsigned integer of any width in 32-bit limbs, lowest first, without
// leading zero limbs. Only what the quotient and the digits need.
class Natural {
 public:
  // Zero ends up with no limbs at all and a value below 2^32 with one, because trim() drops the
  // empty high half.
  explicit Natural(std::uint64_t value = 0) {
    limbs_ = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    trim();
  }

  bool isZero() const { return limbs_.empty(); }

  void multiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      // The largest case, (2^32 - 1)^2 + (2^32 - 1), is below 2^64, so the carry again fits one
      // limb.
      const std::uint64_t wide = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(wide);
      carry = wide >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }

  void multiply(std::uint64_t factor) {
    const Natural other(factor);
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
        // Two 32-bit additions on top of the largest limb product give exactly 2^64 - 1, so this
        // sum cannot wrap.
        const std::uint64_t wide =
            std::uint64_t{limbs_[i]} * other.limbs_[j] + product[i + j] + carry;
        product[i + j] = static_cast<std::uint32_t>(wide);
        carry = wide >> 32;
      }
      // Earlier rows have not reached this limb yet, so it is assigned rather than added to. With
      // a zero factor the inner loop is empty and each limb is set to 0, which trim() then
      // removes.
      product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
  }

  void multiplyPowerOfTen(int power) {
    // 10^9 is the largest power of ten that fits a limb. A power of 20 takes two of these steps
    // and then two single tens.
    for (; power >= 9; power -= 9) multiplySmall(1000000000u);
    for (; power > 0; --power) multiplySmall(10u);
  }

  Natural shiftedLeft(int bits) const {
    Natural result;
    if (isZero()) return result;
    // Whole limbs become zeros at the bottom and only 0 to 31 bits remain to shift, so the widened
    // limb has room for the carry in its low bits. A shift by 40 is one zero limb and 8 bits.
    const int part = bits % 32;
    result.limbs_.assign(static_cast<std::size_t>(bits / 32), 0);
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : limbs_) {
      const std::uint64_t wide = (std::uint64_t{limb} << part) | carry;
      result.limbs_.push_back(static_cast<std::uint32_t>(wide));
      carry = static_cast<std::uint32_t>(wide >> 32);
    }
    result.limbs_.push_back(carry);
    result.trim();
    return result;
  }

  // Requires *this >= other.
  void subtract(const Natural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t wide = std::int64_t{limbs_[i]} - borrow -
                          (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = wide < 0 ? 1 : 0;
      // Adding 2^32 brings a negative difference back into limb range; the borrow takes it from
      // the next limb.
      if (wide < 0) wide += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(wide);
    }
    assert(borrow == 0);
    trim();
  }

  // Divides by `divisor` and returns the remainder.
  std::uint32_t divideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      // The remainder is below the divisor, so the quotient of this step fits one limb.
      const std::uint64_t wide = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(wide / divisor);
      remainder = wide % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }

  std::string digits() const {
    if (isZero()) return "0";
    // Division is destructive, so it works on a copy. It yields the lowest digit first, hence the
    // reversal.
    Natural rest = *this;
    std::string text;
    while (!rest.isZero()) text += static_cast<char>('0' + rest.divideSmall(10));
    std::reverse(text.begin(), text.end());
    return text;
  }

  friend int compare(const Natural& a, const Natural& b) {
    // More limbs means a larger number only because every operation trims leading zero limbs.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  // Restores the form that isZero() and compare() rely on; each operation that can leave a high
  // zero limb ends with it.
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

struct Product {
  // One is the neutral start for multiplication, so an empty list of factors has the value 1.
  Natural magnitude{1};
  int exponent = 0;
  bool negative = false;
};

Product productOf(std::span<const Decimal> factors) {
  Product product;
  for (const Decimal& factor : factors) {
    product.magnitude.multiply(factor.mantissa);
    product.exponent += factor.exponent;
    product.negative = product.negative != factor.negative;
  }
  // Zero loses its sign and exponent, so it never prints as "-0" and its exponent cannot force
  // needless scaling of the other product.
  if (product.magnitude.isZero()) product = Product{Natural(0), 0, false};
  return product;
}

// The two products as integers with the same power of ten set aside.
void alignExponents(Product& a, Product& b) {
  // The lower exponent is the common one, so both sides are only ever multiplied and stay
  // integers. 3 * 10^2 against 5 * 10^-1 becomes 3000 against 5, both times 10^-1.
  const int common = std::min(a.exponent, b.exponent);
  a.magnitude.multiplyPowerOfTen(a.exponent - common);
  b.magnitude.multiplyPowerOfTen(b.exponent - common);
  a.exponent = b.exponent = common;
}

}  // namespace

std::optional<Decimal> parseDecimal(std::string_view text) {
  Decimal value;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) value.negative = text[at++] == '-';
  std::string significant;  // the digits from the first non-zero one on
  int pointShift = 0;       // digits after the point
  bool anyDigit = false;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    // A second point also ends the digits here, and the check for leftover text then rejects it.
    if (c < '0' || c > '9') break;
    anyDigit = true;
    if (point) ++pointShift;
    // A leading zero is not stored, but after the point it has already been counted. "0.05" keeps
    // "5" with a shift of 2, giving 5 * 10^-2.
    if (significant.empty() && c == '0') continue;
    significant += c;
    // More digits than an accepted value can have, trailing zeros included.
    if (significant.size() > std::size_t{kDecimalDigitLimit + 2 * kDecimalExponentLimit}) return std::nullopt;
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negativeExponent = text[at++] == '-';
    }
    const std::size_t digitsStart = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      exponent = exponent * 10 + (text[at] - '0');
      // Stopping here keeps the accumulation far from overflow however many digits follow.
      if (exponent > 1000) return std::nullopt;
    }
    if (at == digitsStart) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (at != text.size()) return std::nullopt;
  if (significant.empty()) return Decimal{};  // zero, whatever its sign or exponent

  exponent -= pointShift;  // now the power of ten of the last digit
  // The first stored digit is not zero, so this loop stops before the string is empty. "1200"
  // becomes 12 * 10^2. The limits are checked afterwards and so apply to the normalised form.
  while (significant.back() == '0') {
    significant.pop_back();
    ++exponent;
  }
  if (significant.size() > static_cast<std::size_t>(kDecimalDigitLimit)) return std::nullopt;
  if (exponent < -kDecimalExponentLimit || exponent > kDecimalExponentLimit) return std::nullopt;
  // Nineteen digits stay below 10^19, which fits 64 bits.
  for (const char c : significant) value.mantissa = value.mantissa * 10 + static_cast<std::uint64_t>(c - '0');
  value.exponent = static_cast<int>(exponent);
  return value;
}

Decimal integerDecimal(std::int64_t value) {
  Decimal result;
  result.negative = value < 0;
  // The magnitude of the most negative value too, in unsigned arithmetic.
  result.mantissa = result.negative ? 0 - static_cast<std::uint64_t>(value)
                                    : static_cast<std::uint64_t>(value);
  // Zero must leave before the loop below, which would never end for it.
  if (result.mantissa == 0) return Decimal{};
  while (result.mantissa % 10 == 0) {
    result.mantissa /= 10;
    ++result.exponent;
  }
  return result;
}

std::optional<std::int64_t> roundedQuotient(std::span<const Decimal> numerator,
                                            std::span<const Decimal> denominator,
                                            std::uint64_t bound) {
  assert(bound <= (std::uint64_t{1} << 62));
  Product dividend = productOf(numerator);
  Product divisor = productOf(denominator);
  // Every shifted copy of a zero divisor would be zero too, so the division below needs this check
  // first.
  if (divisor.magnitude.isZero()) return std::nullopt;
  alignExponents(dividend, divisor);
  Natural& rest = dividend.magnitude;
  // A quotient of 2^63 or more is beyond every bound.
  if (compare(rest, divisor.magnitude.shiftedLeft(63)) >= 0) return std::nullopt;
  std::uint64_t quotient = 0;
  // Binary long division. The remainder is below the divisor times 2^(bit + 1) at each step, so
  // one subtraction per bit is enough.
  for (int bit = 62; bit >= 0; --bit) {
    const Natural step = divisor.magnitude.shiftedLeft(bit);
    if (compare(rest, step) >= 0) {
      rest.subtract(step);
      quotient |= std::uint64_t{1} << bit;
    }
  }
  // Nearest, ties to even: twice the remainder against the divisor.
  const int half = compare(rest.shiftedLeft(1), divisor.magnitude);
  // 7 / 2 leaves quotient 3 and remainder 1, an exact tie, and the odd 3 goes up to 4; 5 / 2 ties
  // at 2 and stays.
  if (half > 0 || (half == 0 && (quotient & 1u) != 0)) ++quotient;
  // Checked after rounding, since rounding up can carry the quotient past the bound. Passing it
  // also makes the signed conversion exact.
  if (quotient > bound) return std::nullopt;
  const auto magnitude = static_cast<std::int64_t>(quotient);
  return dividend.negative != divisor.negative ? -magnitude : magnitude;
}

int compareMagnitudes(std::span<const Decimal> a, std::span<const Decimal> b) {
  Product left = productOf(a);
  Product right = productOf(b);
  alignExponents(left, right);
  return compare(left.magnitude, right.magnitude);
}

std::string productText(std::span<const Decimal> factors) {
  const Product product = productOf(factors);
  std::string digits = product.magnitude.digits();
  int exponent = product.exponent;
  if (exponent >= 0) {
    if (digits != "0") digits.append(static_cast<std::size_t>(exponent), '0');
  } else {
    const auto fraction = static_cast<std::size_t>(-exponent);
    // Pads so that one digit remains before the point. "1292" with exponent -6 becomes "0001292",
    // then "0.001292".
    if (digits.size() <= fraction) digits.insert(0, fraction - digits.size() + 1, '0');
    // The point stops the removal of zeros that follows, so zeros of the whole part survive: "100"
    // with exponent -1 goes through "10.0" to "10".
    digits.insert(digits.size() - fraction, 1, '.');
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  return (product.negative ? "-" : "") + digits;
}

std::string scientificText(const Decimal& value) {
  const std::string digits = Natural(value.mantissa).digits();
  std::string text = value.negative && value.mantissa != 0 ? "-" : "";
  text += digits.front();
  if (digits.size() > 1) text += "." + digits.substr(1);
  // Moving the point behind the first digit raises the exponent by the other digits: 68 * 10^-14
  // is 6.8e-13.
  const int exponent = value.exponent + static_cast<int>(digits.size()) - 1;
  return text + "e" + std::to_string(exponent);
}

}  // namespace kova
