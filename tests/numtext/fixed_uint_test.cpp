// FixedUint against the big-integer oracle: products, sums, shifts and
// quotients of operands from one limb to the full width, the width's edges,
// and the greatest common divisor.

#include "numtext/fixed_uint.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/big_uint.h"
#include "support/oracles.h"

namespace kova {
namespace {

using test::BigUint;
using test::bigOf;

// 2^bits - 1.
FixedUint allOnes(int bits) {
  FixedUint value;
  // Each step turns v into 2v + 1: 1, 3, 7 and so on. Both optionals hold a value as long as bits
  // is at most kBits, which callers must respect.
  for (int i = 0; i < bits; ++i) value = *checkedAdd(*checkedShiftLeft(value, 1), FixedUint(1));
  return value;
}

FixedUint powerOfTwo(int bits) {
  // The exponent must stay below kBits: at kBits the shift is refused and there would be nothing
  // to dereference.
  return *checkedShiftLeft(FixedUint(1), bits);
}

// Random values of random length up to `maxBits`, and the edges.
std::vector<FixedUint> operands(int maxBits, unsigned seed, int count = 40) {
  // These edges are added whatever maxBits is, so maxBits must be at least 64 for every value to
  // stay below 2^maxBits.
  std::vector<FixedUint> values = {FixedUint(0),           FixedUint(1),
                                   FixedUint(0xFFFFFFFFu), FixedUint(~std::uint64_t{0}),
                                   allOnes(maxBits),       powerOfTwo(maxBits - 1)};
  std::mt19937_64 random(seed);
  for (int i = 0; i < count; ++i) {
    // The length is from 1 to maxBits. It is an upper limit, since the leading random bits may be
    // zero.
    const int bits = 1 + static_cast<int>(random() % static_cast<unsigned>(maxBits));
    FixedUint value;
    for (int done = 0; done < bits; done += 64) {
      // A length of 100 is built from a chunk of 64 bits and one of 36. Shifting by the chunk's
      // size first leaves zeros below, so the addition cannot carry and the value stays under
      // 2^bits.
      const int take = std::min(64, bits - done);
      const std::uint64_t chunk = take == 64 ? random() : random() >> (64 - take);
      value = *checkedAdd(*checkedShiftLeft(value, take), FixedUint(chunk));
    }
    values.push_back(value);
  }
  return values;
}

TEST(FixedUint, ProductsOfHalfWidthOperandsAreExact) {
  // Two factors below 2^1024 have a product below 2^2048, so none of these pairs may be refused.
  const std::vector<FixedUint> values = operands(FixedUint::kBits / 2, 17);
  for (const FixedUint& a : values) {
    for (const FixedUint& b : values) {
      const std::optional<FixedUint> product = checkedMultiply(a, b);
      ASSERT_TRUE(product.has_value());
      EXPECT_EQ(bigOf(*product), bigOf(a) * bigOf(b));
    }
  }
}

TEST(FixedUint, ProductBeyondTheWidthIsRefused) {
  const FixedUint half = allOnes(FixedUint::kBits / 2);
  // (2^1024 - 1)^2 < 2^2048 fits; 2^1024 * 2^1024 and anything with a longer
  // factor do not, even where the extra bits would cancel nowhere.
  EXPECT_TRUE(checkedMultiply(half, half).has_value());
  // The product is exactly 2^2048, the smallest value that does not fit.
  EXPECT_FALSE(checkedMultiply(powerOfTwo(1024), powerOfTwo(1024)).has_value());
  EXPECT_FALSE(checkedMultiply(allOnes(FixedUint::kBits), FixedUint(2)).has_value());
  EXPECT_TRUE(checkedMultiply(allOnes(FixedUint::kBits), FixedUint(1)).has_value());
  EXPECT_FALSE(checkedMultiply(powerOfTwo(2000), powerOfTwo(48)).has_value());
  EXPECT_TRUE(checkedMultiply(powerOfTwo(2000), powerOfTwo(47)).has_value());
  // Products of many limbs whose high partial products carry into the top.
  EXPECT_FALSE(checkedMultiply(allOnes(1030), allOnes(1019)).has_value());
  EXPECT_TRUE(checkedMultiply(allOnes(1030), allOnes(1018)).has_value());
}

TEST(FixedUint, SumsShiftsAndTheirEdges) {
  // One bit less than the width leaves room for the carry: two values below 2^2047 add up to less
  // than 2^2048.
  const std::vector<FixedUint> values = operands(FixedUint::kBits - 1, 23);
  for (const FixedUint& a : values) {
    for (const FixedUint& b : values) {
      const std::optional<FixedUint> sum = checkedAdd(a, b);
      ASSERT_TRUE(sum.has_value());
      EXPECT_EQ(bigOf(*sum), bigOf(a) + bigOf(b));
      EXPECT_EQ(a <=> b, bigOf(a) <=> bigOf(b));
      // The type is unsigned, so a difference is formed only when it is not negative. It is
      // checked by adding b back, which spares the oracle a subtraction.
      if (a >= b) {
        EXPECT_EQ(bigOf(subtract(a, b)) + bigOf(b), bigOf(a));
      }
    }
    // Covers no shift at all, the steps around a 32-bit boundary, and distances across many limbs.
    for (const int bits : {0, 1, 31, 32, 33, 100, 1000}) {
      EXPECT_EQ(bigOf(shiftRight(*checkedShiftLeft(FixedUint(1), bits), bits)), BigUint(1));
      const FixedUint down = shiftRight(a, bits);
      // floor(a / 2^bits): down * 2^bits <= a < (down + 1) * 2^bits.
      EXPECT_LE(bigOf(down).shiftedLeft(bits), bigOf(a));
      EXPECT_GT((bigOf(down) + BigUint(1)).shiftedLeft(bits), bigOf(a));
    }
  }
  EXPECT_FALSE(checkedAdd(allOnes(FixedUint::kBits), FixedUint(1)).has_value());
  EXPECT_FALSE(checkedShiftLeft(FixedUint(1), FixedUint::kBits).has_value());
  EXPECT_EQ(allOnes(FixedUint::kBits).bitLength(), FixedUint::kBits);
  EXPECT_EQ(FixedUint(0).bitLength(), 0);
}

TEST(FixedUint, QuotientAndRemainderRebuildTheDividend) {
  // Different seeds keep the random dividends and divisors from being the same numbers; the shared
  // edges still pair equal operands.
  const std::vector<FixedUint> dividends = operands(FixedUint::kBits, 31, 16);
  std::vector<FixedUint> divisors = operands(FixedUint::kBits, 37, 16);
  divisors.push_back(allOnes(FixedUint::kBits));  // top bit set: quotient 0 or 1
  divisors.push_back(FixedUint(7));
  for (const FixedUint& a : dividends) {
    for (const FixedUint& b : divisors) {
      // The operand list starts with 0, which has no quotient.
      if (b.isZero()) continue;
      const FixedUint::Division d = divide(a, b);
      // Together the two checks leave one possible answer: only one pair satisfies a = q * b + r
      // with r < b.
      EXPECT_LT(bigOf(d.remainder), bigOf(b));
      EXPECT_EQ(bigOf(d.quotient) * bigOf(b) + bigOf(d.remainder), bigOf(a));
    }
  }
}

TEST(FixedUint, GreatestCommonDivisorOfMultiples) {
  // g x and g (x + 1): consecutive integers share no factor, so the GCD is g.
  const std::vector<FixedUint> values = operands(900, 41, 6);
  for (const FixedUint& g : values) {
    // With g = 0 both products would be 0, and the case would say nothing about common factors.
    if (g.isZero()) continue;
    for (const FixedUint& x : operands(900, 43, 6)) {
      const FixedUint a = *checkedMultiply(g, x);
      const FixedUint b = *checkedMultiply(g, *checkedAdd(x, FixedUint(1)));
      // The edge x = 0 makes a zero and b equal to g, so this also covers the divisor of 0 and g,
      // in both argument orders.
      EXPECT_EQ(greatestCommonDivisor(a, b), g);
      EXPECT_EQ(greatestCommonDivisor(b, a), g);
    }
  }
  EXPECT_EQ(greatestCommonDivisor(FixedUint(0), FixedUint(12)), FixedUint(12));
  EXPECT_EQ(greatestCommonDivisor(FixedUint(48), FixedUint(180)), FixedUint(12));
  EXPECT_EQ(greatestCommonDivisor(powerOfTwo(2047), powerOfTwo(1000)), powerOfTwo(1000));
}

TEST(FixedUint, DecimalDigits) {
  EXPECT_EQ(FixedUint(0).decimalDigits(), "0");
  EXPECT_EQ(FixedUint(1000000000).decimalDigits(), "1000000000");
  EXPECT_EQ(FixedUint(~std::uint64_t{0}).decimalDigits(), "18446744073709551615");
  // 10^616 is the largest power of ten below 2^2048, about 3.2 * 10^616. Powers test runs of inner
  // zeros; one less, a string of n nines, tests the longest borrow.
  for (const int n : {1, 8, 9, 10, 17, 18, 19, 40, 100, 616}) {
    EXPECT_EQ(FixedUint::powerOfTen(n).decimalDigits(), "1" + std::string(n, '0'));
    EXPECT_EQ(bigOf(FixedUint::powerOfTen(n)), BigUint::powerOfTen(n));
    const FixedUint below = subtract(FixedUint::powerOfTen(n), FixedUint(1));
    EXPECT_EQ(below.decimalDigits(), std::string(n, '9'));
  }
  // The oracle reads the digits back.
  for (const FixedUint& value : operands(FixedUint::kBits, 47)) {
    BigUint read;
    for (const char c : value.decimalDigits()) {
      // Reads from the left: for "123" the value goes 1, 12, 123.
      read = read * BigUint(10) + BigUint(static_cast<std::uint64_t>(c - '0'));
    }
    EXPECT_EQ(read, bigOf(value));
  }
}

}  // namespace
}  // namespace kova
