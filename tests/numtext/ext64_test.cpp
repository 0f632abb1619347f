// Ext64 products, quotients and the rounding to double: corner cases by bit
// pattern, then seeded random operands against the big-integer oracle.

#include "numtext/ext64.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "support/big_uint.h"
#include "random_ext64.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using test::BigUint;
using test::Dyadic;
using test::Exact;
using test::stopRaisedBy;

// The smallest normalized significand, with only bit 63 set. Paired with kAllOnes, the largest
// one, it marks both ends of the range that the cases below multiply, divide and round.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// The value is significand * 2^exponent, with the significand read as an integer: ext(1, -1074)
// and ext(kTop, -1137) both stand for 2^-1074. The sign comes last with a default because most
// cases are positive.
Ext64 ext(std::uint64_t significand, int exponent, bool negative = false) {
  return Ext64::fromParts(negative, significand, exponent);
}

// Products by bit pattern; the factors' significands are given, the product's
// significand and exponent expected.
struct ProductCase {
  const char* corner;
  std::uint64_t a, b;
  std::uint64_t significand;
  // Both factors get exponent 0, so this equals the number of low bits dropped: 63 for a 127-bit
  // product, 64 for a 128-bit one or after a rounding carry.
  int exponent;
};

TEST(Ext64Multiply, RoundsToNearestTiesToEven) {
  const ProductCase cases[] = {
      // 1.5 * 2^63 times an odd significand: the 127-bit product drops 63 bits
      // that read exactly 1000...0, a tie.
      {"tie, kept bits even: stays", 0xC000000000000000u, 0x8000000000000003u, 0xC000000000000004u,
       63},
      {"tie, kept bits odd: rounds up", 0xC000000000000000u, 0x8000000000000001u,
       0xC000000000000002u, 63},
      {"just above the tie: up", 0xC000000000000001u, 0x8000000000000001u, 0xC000000000000003u, 63},
      {"exact power of two", kTop, kTop, kTop, 63},
      {"tiny rest: down", 0x8000000000000001u, 0x8000000000000001u, 0x8000000000000002u, 63},
      {"128-bit product, tiny rest: down", kAllOnes, kAllOnes, kAllOnes - 1, 64},
      // (2^64 - 2)(2^63 + 1) = 2^127 - 2: all ones kept, rounding carries out.
      {"rounds up into the next power of two", kAllOnes - 1, kTop + 1, kTop, 64},
  };
  for (const ProductCase& c : cases) {
    const Ext64 product = ext(c.a, 0) * ext(c.b, 0);
    // Significand and exponent are compared separately, so a product of the right value but with a
    // shifted significand would still fail.
    EXPECT_EQ(product.significand(), c.significand) << c.corner;
    EXPECT_EQ(product.exponent(), c.exponent) << c.corner;
  }
}

TEST(Ext64Multiply, SignsAndZeros) {
  const Ext64 two = Ext64::fromInt64(2);
  const Ext64 minusThree = Ext64::fromInt64(-3);
  EXPECT_EQ(two * minusThree, Ext64::fromInt64(-6));
  EXPECT_EQ(minusThree * minusThree, Ext64::fromInt64(9));
  const Ext64 zero = Ext64::fromDouble(0.0);
  EXPECT_TRUE((zero * minusThree).isZero());
  // isZero() holds for both zeros, so the sign needs a check of its own, here and after the
  // conversion to double.
  EXPECT_TRUE((zero * minusThree).isNegative());  // as IEEE arithmetic: -0
  EXPECT_TRUE(std::signbit((zero * minusThree).toDouble()));
}

TEST(Ext64Divide, QuotientsAndStops) {
  EXPECT_EQ(Ext64::fromInt64(716918150) / Ext64::fromInt64(8388608),
            Ext64::fromDouble(716918150.0 / 8388608.0));  // a power of two: exact
  EXPECT_EQ(Ext64::fromInt64(-6) / Ext64::fromInt64(3), Ext64::fromInt64(-2));
  // 1/3: 64 bits 1010...10, then a rest of 0.1010... > half: up.
  const Ext64 third = Ext64::fromInt64(1) / Ext64::fromInt64(3);
  // 2^65 / 3 is 0xAAAAAAAAAAAAAAAA and 2/3, so the last digit goes from A to B and the exponent is
  // -65.
  EXPECT_EQ(third.significand(), 0xAAAAAAAAAAAAAAABu);
  EXPECT_EQ(third.exponent(), -65);
  // 1/7: 64 bits 1001...1001, then a rest of 0.001... < half: down.
  const Ext64 seventh = Ext64::fromInt64(1) / Ext64::fromInt64(7);
  // 2^66 / 7 leaves the remainder 1, a rest of 1/7 unit, so the kept bits stay as they are.
  EXPECT_EQ(seventh.significand(), 0x9249249249249249u);
  EXPECT_EQ(seventh.exponent(), -66);
  // The largest significand over the smallest one and back.
  EXPECT_EQ(ext(kAllOnes, 0) / ext(kTop, 0), ext(kAllOnes, -63));
  // In units of 2^-64 the quotient is 2^63 + 1/2 + about 2^-65. Taken for a tie it would go to the
  // even kTop; only the tiny remainder beyond the half sends it up to kTop + 1.
  EXPECT_EQ(ext(kTop, 0) / ext(kAllOnes, 0), ext(kTop + 1, -64));

  const Ext64 zero;
  EXPECT_TRUE((zero / Ext64::fromInt64(5)).isZero());
  // A nonzero dividend of either sign over zero stops with kDivisionByZero, while 0/0 below stops
  // with kOverflow, the code that infinity and NaN also get in fromDouble.
  EXPECT_EQ(stopRaisedBy([&] { (void)(Ext64::fromInt64(5) / zero); }), ErrorCode::kDivisionByZero);
  EXPECT_EQ(stopRaisedBy([&] { (void)(Ext64::fromInt64(-5) / zero); }), ErrorCode::kDivisionByZero);
  EXPECT_EQ(stopRaisedBy([&] { (void)(zero / zero); }), ErrorCode::kOverflow);
}

TEST(Ext64FromDouble, IsExactForEveryKindOfDouble) {
  // A double has at most 53 significant bits, so a 64-bit significand holds each of these
  // unrounded. DBL_MIN - DBL_TRUE_MIN is the largest subnormal.
  const double values[] = {
      1.0,       -1.0,         0.1, DBL_MAX, DBL_MIN, DBL_TRUE_MIN, DBL_MIN - DBL_TRUE_MIN,
      8388608.0, -2147483648.0};
  for (const double value : values) {
    EXPECT_EQ(Ext64::fromDouble(value).toDouble(), value) << value;
  }
  EXPECT_EQ(Ext64::fromDouble(DBL_TRUE_MIN), ext(1, -1074));
  // signbit is needed because -0.0 == 0.0 would hide a lost sign.
  EXPECT_TRUE(std::signbit(Ext64::fromDouble(-0.0).toDouble()));
  EXPECT_EQ(stopRaisedBy([] { (void)Ext64::fromDouble(std::numeric_limits<double>::infinity()); }),
            ErrorCode::kOverflow);
  EXPECT_EQ(stopRaisedBy([] { (void)Ext64::fromDouble(std::numeric_limits<double>::quiet_NaN()); }),
            ErrorCode::kOverflow);
}

TEST(Ext64FromInt, TakesTheWholeRange) {
  // The magnitude 2^63 does not fit in int64_t, so negating the argument in its own type would
  // overflow. The expected value carries it as an unsigned significand plus a sign.
  EXPECT_EQ(Ext64::fromInt64(INT64_MIN), ext(kTop, 0, true));
  EXPECT_EQ(Ext64::fromUint64(kAllOnes), ext(kAllOnes, 0));
  EXPECT_EQ(Ext64::fromInt64(-1), ext(1, 0, true));
  EXPECT_TRUE(Ext64::fromInt64(0).isZero());
}

// Conversions to double by bit pattern.
struct DoubleCase {
  const char* corner;
  std::uint64_t significand;
  int exponent;
  double expected;  // unused when `overflow`
  bool overflow;
};

TEST(Ext64ToDouble, RoundsNearestTiesToEvenWithSubnormals) {
  const double maxDouble = DBL_MAX;
  // With bit 63 set, exponent e puts the leading bit at 2^(63 + e): -1085 gives 2^-1022, the
  // smallest normal, and -1137 gives 2^-1074. Normal results drop 11 of the 64 bits; below 2^-1022
  // the unit stays at 2^-1074, so more bits drop out.
  const DoubleCase cases[] = {
      {"2^53 + 1: tie, to the even 2^53", (kTop >> 10) | 1, 0, 9007199254740992.0, false},
      {"2^53 + 3: tie, to the even 2^53 + 4", (kTop >> 10) | 3, 0, 9007199254740996.0, false},
      {"2^53 + 1 + 2^-10: above the tie", ((kTop >> 10) | 1) << 10 | 1, -10, 9007199254740994.0,
       false},
      {"all ones: rounds up to 2^64", kAllOnes, 0, 18446744073709551616.0, false},
      {"largest double, exact", 0xFFFFFFFFFFFFF800u, 960, maxDouble, false},
      {"just below 2^1024 - 2^970: largest double", 0xFFFFFFFFFFFFFBFFu, 960, maxDouble, false},
      {"2^1024 - 2^970: overflow", 0xFFFFFFFFFFFFFC00u, 960, 0.0, true},
      {"2^1024: overflow", kTop, 961, 0.0, true},
      {"smallest normal, exact", kTop, -1085, DBL_MIN, false},
      {"2^-1022 - 2^-1075: tie, up to the even smallest normal", 0xFFFFFFFFFFFFF800u, -1086,
       DBL_MIN, false},
      {"2^-1022 - 2^-1075 - tiny: the largest subnormal", 0xFFFFFFFFFFFFF7FFu, -1086,
       DBL_MIN - DBL_TRUE_MIN, false},
      {"largest subnormal", 0xFFFFFFFFFFFFF000u, -1086, DBL_MIN - DBL_TRUE_MIN, false},
      {"smallest subnormal, exact", kTop, -1137, DBL_TRUE_MIN, false},
      {"1.5 * 2^-1074: tie, to 2 units", 0xC000000000000000u, -1137, 2 * DBL_TRUE_MIN, false},
      {"2^-1075: tie, to the even 0", kTop, -1138, 0.0, false},
      {"above 2^-1075: up to the smallest subnormal", kTop + 1, -1138, DBL_TRUE_MIN, false},
      {"below 2^-1075: 0", kAllOnes, -1139, 0.0, false},
      {"far below: 0", kTop, -5000, 0.0, false},
  };
  for (const DoubleCase& c : cases) {
    const Ext64 value = ext(c.significand, c.exponent);
    EXPECT_EQ(value.fitsDouble(), !c.overflow) << c.corner;
    if (c.overflow) {
      EXPECT_EQ(stopRaisedBy([&] { (void)value.toDouble(); }), ErrorCode::kOverflow) << c.corner;
      EXPECT_EQ(stopRaisedBy([&] { (void)ext(c.significand, c.exponent, true).toDouble(); }),
                ErrorCode::kOverflow)
          << c.corner;
    } else {
      // Comparing the bits tells +0 from -0, which == on doubles does not, so the rows that
      // underflow must give a positive zero.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(value.toDouble()),
                std::bit_cast<std::uint64_t>(c.expected))
          << c.corner;
      // Ties to even is symmetric about zero, so the negated input must give the negated result.
      EXPECT_EQ(ext(c.significand, c.exponent, true).toDouble(), -c.expected) << c.corner;
    }
  }
}

// --- Random operands against the oracle ---------------------------------------

Dyadic dyadicOf(double value) {  // value >= 0, finite
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // This is the exponent field alone only while the sign bit is clear, hence the precondition
  // value >= 0.
  const auto field = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Field 0 means zero or a subnormal: there is no hidden leading bit and the unit is 2^-1074.
  if (field == 0) return Dyadic{BigUint(fraction), -1074};
  // 1075 is the bias 1023 plus the 52 fraction bits, which makes the significand an integer. For
  // 1.0 the field is 1023, giving 2^52 * 2^-52.
  return Dyadic{BigUint(fraction | (std::uint64_t{1} << 52)), field - 1075};
}

// Whether `d` is the double nearest to v (positive), ties to even, with the
// value 2^1024 standing above the largest double.
bool isNearestDouble(const Exact& v, double d) {
  // Zero has no lower neighbour among the nonnegative doubles, so the oracle gets none.
  const std::optional<Dyadic> below =
      d > 0 ? std::optional<Dyadic>(dyadicOf(std::nextafter(d, 0.0))) : std::nullopt;
  // nextafter(DBL_MAX, DBL_MAX) would return DBL_MAX itself, so 2^1024 takes the place of the
  // missing upper neighbour.
  const Dyadic above =
      d == DBL_MAX ? Dyadic{BigUint(1), 1024} : dyadicOf(std::nextafter(d, DBL_MAX));
  // The lowest bit of the pattern is the lowest bit of the significand; when it is clear, d is
  // even and may win a tie.
  return test::isNearest(v, dyadicOf(d), below, above, (std::bit_cast<std::uint64_t>(d) & 1u) == 0);
}

bool roundsPastLargestDouble(const Exact& v) {
  // The midpoint is 2^1024 - 2^970. The comparison is >= because a value exactly there ties to the
  // even 2^1024 and so overflows.
  return test::compare(v, test::midpoint(dyadicOf(DBL_MAX), Dyadic{BigUint(1), 1024})) >= 0;
}

constexpr int kOracleRounds = 20000;

TEST(Ext64Oracle, ProductsAreCorrectlyRounded) {
  test::RandomSignificands random(1);
  for (int i = 0; i < kOracleRounds; ++i) {
    const std::uint64_t a = random.next();
    const std::uint64_t b = random.next();
    // The exponents go past the double range at both ends, and their sum reaches 2400 either way:
    // Ext64 must round correctly without the limits of double.
    const int ea = random.between(-1200, 1200);
    const int eb = random.between(-1200, 1200);
    const bool na = random.coin();
    const bool nb = random.coin();
    const Ext64 product = ext(a, ea, na) * ext(b, eb, nb);
    ASSERT_EQ(product.isNegative(), na != nb);
    // The exact value is numerator / denominator * 2^exponent, here a * b / 1 * 2^(ea + eb). It
    // has no sign, which is why the sign is checked on its own above.
    ASSERT_TRUE(test::isNearest64(Exact{BigUint(a) * BigUint(b), BigUint(1), ea + eb},
                                  product.significand(), product.exponent()))
        << std::hex << a << " * " << b;
  }
}

TEST(Ext64Oracle, QuotientsAreCorrectlyRounded) {
  test::RandomSignificands random(2);
  for (int i = 0; i < kOracleRounds; ++i) {
    const std::uint64_t a = random.next();
    const std::uint64_t b = random.next();
    const int ea = random.between(-1200, 1200);
    const int eb = random.between(-1200, 1200);
    // The divisor is negative in every round, so each quotient must be negative while the oracle
    // checks the magnitude.
    const Ext64 quotient = ext(a, ea) / ext(b, eb, true);
    ASSERT_TRUE(quotient.isNegative());
    ASSERT_TRUE(test::isNearest64(Exact{BigUint(a), BigUint(b), ea - eb}, quotient.significand(),
                                  quotient.exponent()))
        << std::hex << a << " / " << b;
  }
}

TEST(Ext64Oracle, DoublesAreCorrectlyRounded) {
  test::RandomSignificands random(3);
  int overflows = 0;
  int subnormals = 0;
  for (int i = 0; i < kOracleRounds; ++i) {
    const std::uint64_t a = random.next();
    // Exponents across the double range, weighted to its two ends.
    int e = 0;
    // For a significand with bit 63 set, overflow is certain from exponent 961 and results turn
    // subnormal below -1085. The second and third ranges straddle these borders, which the wide
    // first range would seldom hit.
    switch (i % 3) {
      case 0:
        e = random.between(-1150, 970);
        break;
      case 1:
        e = random.between(-1145, -1080);
        break;
      default:
        e = random.between(955, 965);
        break;
    }
    const Ext64 value = ext(a, e);
    const Exact exact{BigUint(a), BigUint(1), e};
    if (!value.fitsDouble()) {
      ++overflows;
      ASSERT_TRUE(roundsPastLargestDouble(exact)) << std::hex << a << " * 2^" << std::dec << e;
      continue;
    }
    const double d = value.toDouble();
    // Results that underflow to 0 are counted here too.
    subnormals += d < DBL_MIN ? 1 : 0;
    ASSERT_TRUE(isNearestDouble(exact, d)) << std::hex << a << " * 2^" << std::dec << e;
  }
  // These floors make the test fail if a change to the ranges or the generator leaves either end
  // of the double range nearly untried.
  EXPECT_GT(overflows, 100);
  EXPECT_GT(subnormals, 100);
}

}  // namespace
}  // namespace kova
