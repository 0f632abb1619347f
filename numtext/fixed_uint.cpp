/*
 * Does unsigned integer arithmetic in a fixed number of 32-bit limbs, lowest first. Addition,
 * multiplication and left shift return an empty optional when the result does not fit, while
 * subtraction and division assert their preconditions. The larger operations are built from these:
 * powers of ten from checked products, long division and the greatest common divisor from shifts,
 * comparisons and subtractions. Where such a caller dereferences an optional unchecked, its own
 * invariant rules out overflow.
 */
#include "numtext/fixed_uint.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace kova {

FixedUint::FixedUint(std::uint64_t value) {
  limbs_[0] = static_cast<std::uint32_t>(value);
  limbs_[1] = static_cast<std::uint32_t>(value >> 32);
}

FixedUint FixedUint::powerOfTen(int n) {
  assert(n >= 0 && n <= 616);
  FixedUint result(1);
  // Takes up to nine powers of ten per round, so n = 20 multiplies by 10^9, 10^9 and 10^2. For n =
  // 0 the result stays 1.
  for (; n > 0; n -= std::min(n, 9)) {
    static constexpr std::uint32_t kSmallPowers[] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    const std::optional<FixedUint> next =
        checkedMultiply(result, FixedUint(kSmallPowers[std::min(n, 9)]));
    assert(next.has_value());
    result = *next;
  }
  return result;
}

bool FixedUint::isZero() const {
  return std::all_of(limbs_.begin(), limbs_.end(), [](std::uint32_t limb) { return limb == 0; });
}

// The position of the highest set bit plus one: 5 has 3 bits, 2^32 has 33, and zero has 0.
int FixedUint::bitLength() const {
  for (std::size_t i = kLimbs; i-- > 0;) {
    if (limbs_[i] == 0) continue;
    int bits = 0;
    for (std::uint32_t top = limbs_[i]; top != 0; top >>= 1) ++bits;
    return static_cast<int>(i) * 32 + bits;
  }
  return 0;
}

int FixedUint::trailingZeros() const {
  // Zero has no set bit at which the scan below could stop.
  assert(!isZero());
  int zeros = 0;
  while (!bit(zeros)) ++zeros;
  return zeros;
}

std::optional<std::uint64_t> FixedUint::toUint64() const {
  if (bitLength() > 64) return std::nullopt;
  return (std::uint64_t{limbs_[1]} << 32) | limbs_[0];
}

std::uint32_t FixedUint::divideSmall(std::uint32_t d) {
  assert(d != 0);
  std::uint64_t remainder = 0;
  for (std::size_t i = kLimbs; i-- > 0;) {
    // The remainder carried down is below d, so each partial quotient fits one limb.
    const std::uint64_t wide = (remainder << 32) | limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(wide / d);
    remainder = wide % d;
  }
  return static_cast<std::uint32_t>(remainder);
}

std::string FixedUint::decimalDigits() const {
  if (isZero()) return "0";
  // Nine digits at a time, lowest group first, each group zero-padded but
  // the last (highest) one.
  FixedUint rest = *this;
  std::string reversed;
  while (!rest.isZero()) {
    std::uint32_t group = rest.divideSmall(1000000000u);
    // Inner groups must give all nine digits, while the highest stops at its last non-zero one.
    // 1000000007 yields the group 7, padded because rest is still 1, and then the group 1 without
    // padding.
    for (int i = 0; i < 9 && (group != 0 || !rest.isZero()); ++i) {
      reversed += static_cast<char>('0' + group % 10);
      group /= 10;
    }
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

std::strong_ordering operator<=>(const FixedUint& a, const FixedUint& b) {
  // The highest limb that differs decides, whatever the lower ones hold.
  for (std::size_t i = FixedUint::kLimbs; i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

std::optional<FixedUint> checkedAdd(const FixedUint& a, const FixedUint& b) {
  FixedUint sum;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < FixedUint::kLimbs; ++i) {
    const std::uint64_t wide = std::uint64_t{a.limbs_[i]} + b.limbs_[i] + carry;
    sum.limbs_[i] = static_cast<std::uint32_t>(wide);
    carry = wide >> 32;
  }
  if (carry != 0) return std::nullopt;
  return sum;
}

std::optional<FixedUint> checkedMultiply(const FixedUint& a, const FixedUint& b) {
  const int aLimbs = (a.bitLength() + 31) / 32;
  const int bLimbs = (b.bitLength() + 31) / 32;
  // Non-zero factors of m and n limbs have a product of at least m + n - 1 limbs, so anything
  // beyond this sum is certain to overflow. A sum of exactly kLimbs + 1 may still fit and has to
  // be computed.
  if (aLimbs + bLimbs > static_cast<int>(FixedUint::kLimbs) + 1) return std::nullopt;
  // Schoolbook product into a buffer one limb wider than the result, so a
  // product of kLimbs + 1 limbs is seen whole before it is judged.
  std::array<std::uint32_t, FixedUint::kLimbs + 1> product{};
  for (int i = 0; i < aLimbs; ++i) {
    std::uint64_t carry = 0;
    const std::uint64_t factor = a.limbs_[i];
    for (int j = 0; j < bLimbs; ++j) {
      // factor * limb + product + carry <= (2^32 - 1)^2 + 2 (2^32 - 1) < 2^64.
      const std::uint64_t wide = factor * b.limbs_[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(wide);
      carry = wide >> 32;
    }
    if (i + bLimbs < static_cast<int>(product.size())) {
      product[i + bLimbs] = static_cast<std::uint32_t>(carry);
    } else if (carry != 0) {
      return std::nullopt;
    }
  }
  // A non-zero extra limb means the product needs more than kLimbs limbs.
  if (product[FixedUint::kLimbs] != 0) return std::nullopt;
  FixedUint result;
  std::copy_n(product.begin(), FixedUint::kLimbs, result.limbs_.begin());
  return result;
}

std::optional<FixedUint> checkedShiftLeft(const FixedUint& a, int bits) {
  assert(bits >= 0);
  if (a.isZero()) return a;
  // With this check no set bit can leave at the top, so the loop needs no overflow test.
  if (a.bitLength() + bits > FixedUint::kBits) return std::nullopt;
  FixedUint result;
  const int whole = bits / 32;
  const int part = bits % 32;
  for (int i = static_cast<int>(FixedUint::kLimbs) - 1; i >= whole; --i) {
    std::uint64_t wide = std::uint64_t{a.limbs_[i - whole]} << part;
    // The low limb's upper bits move in here. A part of 0 is excluded because shifting a 32-bit
    // value by 32 is undefined.
    if (part != 0 && i - whole > 0) wide |= a.limbs_[i - whole - 1] >> (32 - part);
    result.limbs_[i] = static_cast<std::uint32_t>(wide);
  }
  return result;
}

FixedUint subtract(const FixedUint& a, const FixedUint& b) {
  assert(a >= b);
  FixedUint difference;
  std::uint32_t borrow = 0;
  for (std::size_t i = 0; i < FixedUint::kLimbs; ++i) {
    // A full limb plus a borrow is 2^32, which is why this sum is held in 64 bits.
    const std::uint64_t taken = std::uint64_t{b.limbs_[i]} + borrow;
    difference.limbs_[i] = static_cast<std::uint32_t>(a.limbs_[i] - taken);  // modulo 2^32
    borrow = taken > a.limbs_[i] ? 1u : 0u;
  }
  return difference;
}

FixedUint shiftRight(const FixedUint& a, int bits) {
  assert(bits >= 0);
  FixedUint result;
  const int whole = bits / 32;
  const int part = bits % 32;
  const int limbs = static_cast<int>(FixedUint::kLimbs);
  for (int i = 0; i + whole < limbs; ++i) {
    std::uint64_t wide = a.limbs_[i + whole] >> part;
    // The top limb has no higher neighbour to take bits from.
    if (part != 0 && i + whole + 1 < limbs) {
      wide |= std::uint64_t{a.limbs_[i + whole + 1]} << (32 - part);
    }
    result.limbs_[i] = static_cast<std::uint32_t>(wide);
  }
  return result;
}

FixedUint::Division divide(const FixedUint& a, const FixedUint& b) {
  assert(!b.isZero());
  FixedUint::Division result;
  // A divisor of one limb needs just one pass over the limbs instead of one step per bit.
  if (b.bitLength() <= 32) {
    result.quotient = a;
    result.remainder = FixedUint(result.quotient.divideSmall(b.limbs_[0]));
    return result;
  }
  // Restoring long division, one quotient bit per step from the numerator's
  // highest bit down. The partial remainder stays below b, so shifting it
  // left by one never leaves the width (b has fewer than kBits bits here
  // unless its top bit is set, in which case the quotient is 0 or 1).
  if (b.bitLength() == FixedUint::kBits) {
    if (a >= b) {
      result.quotient = FixedUint(1);
      result.remainder = subtract(a, b);
    } else {
      result.remainder = a;
    }
    return result;
  }
  FixedUint remainder;
  for (int index = a.bitLength() - 1; index >= 0; --index) {
    remainder = *checkedShiftLeft(remainder, 1);
    if (a.bit(index)) remainder.limbs_[0] |= 1u;
    // Before this test the remainder is below 2b, so a single subtraction brings it under b again.
    if (remainder >= b) {
      remainder = subtract(remainder, b);
      result.quotient.setBit(index);
    }
  }
  result.remainder = remainder;
  return result;
}

FixedUint greatestCommonDivisor(FixedUint a, FixedUint b) {
  // A zero operand returns the other one, and two zeros give zero. This also keeps zero away from
  // trailingZeros().
  if (a.isZero()) return b;
  if (b.isZero()) return a;
  // Binary GCD: the common power of two set aside, then the odd parts
  // reduced by subtraction until one of them is zero.
  const int common = std::min(a.trailingZeros(), b.trailingZeros());
  a = shiftRight(a, a.trailingZeros());
  while (!b.isZero()) {
    b = shiftRight(b, b.trailingZeros());
    // Keeps the smaller value in a, as subtract() requires. Both are odd here, so the difference
    // is even and the next round shifts it down. For 12 and 18, common is 1 and a is 3; b goes 9,
    // 6, 3, 0, and 3 shifted back gives 6.
    if (a > b) std::swap(a, b);
    b = subtract(b, a);
  }
  // The result divides both original operands, so shifting it back cannot exceed the width.
  return *checkedShiftLeft(a, common);
}

}  // namespace kova
