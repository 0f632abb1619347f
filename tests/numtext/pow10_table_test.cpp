// Every scaling constant against the exact power of ten, computed here with
// big integers.

#include "numtext/pow10_table.h"

#include <gtest/gtest.h>

#include "support/big_uint.h"

namespace kova {
namespace {

using test::BigUint;
using test::Exact;

TEST(Pow10Table, EachConstantIsTheNearest64BitValueOfTheExactPower) {
  int powerOfEight = 1;
  for (int level = 0; level < kPow10Levels; ++level, powerOfEight *= 8) {
    for (int digit = 1; digit <= kPow10Digits; ++digit) {
      const int n = digit * powerOfEight;
      const BigUint power = BigUint::powerOfTen(n);
      const Pow10Constant& up = kPowersOfTen[level][digit - 1];
      const Pow10Constant& down = kReciprocalPowersOfTen[level][digit - 1];
      EXPECT_TRUE(test::isNearest64(Exact{power, BigUint(1), 0}, up.significand, up.exponent))
          << "10^" << n;
      EXPECT_TRUE(test::isNearest64(Exact{BigUint(1), power, 0}, down.significand, down.exponent))
          << "10^-" << n;
    }
  }
}

// The oracle itself must reject a constant one unit off, and accept exact ties
// only at an even significand.
TEST(Pow10Table, OracleRejectsNeighbours) {
  const Pow10Constant& c = kReciprocalPowersOfTen[0][0];  // 10^-1 = 0xCCCC...CD * 2^-67
  const Exact tenth{BigUint(1), BigUint(10), 0};
  EXPECT_FALSE(test::isNearest64(tenth, c.significand - 1, c.exponent));
  EXPECT_FALSE(test::isNearest64(tenth, c.significand + 1, c.exponent));
  // At 2^64 the unit is 2: 2^64 + 1 lies half way between the even 2^63 * 2
  // and the odd (2^63 + 1) * 2, and 2^64 + 3 between that odd one and the
  // even (2^63 + 2) * 2.
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  const BigUint twoTo64 = BigUint(1).shiftedLeft(64);
  const Exact lowTie{twoTo64 + BigUint(1), BigUint(1), 0};
  const Exact highTie{twoTo64 + BigUint(3), BigUint(1), 0};
  EXPECT_TRUE(test::isNearest64(lowTie, kTop, 1));
  EXPECT_FALSE(test::isNearest64(lowTie, kTop + 1, 1));
  EXPECT_TRUE(test::isNearest64(highTie, kTop + 2, 1));
  EXPECT_FALSE(test::isNearest64(highTie, kTop + 1, 1));
}

}  // namespace
}  // namespace kova
