// roundToInt32 from doubles and straight from the 64-bit-significand form.

#include "numtext/round.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "support/big_uint.h"
#include "random_ext64.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using test::BigUint;
using test::Dyadic;
using test::Exact;
using test::stopRaisedBy;

// One row of the table below. The expected value is written out by hand, so the test does not lean
// on another rounding routine.
struct DoubleRoundCase {
  double value;
  std::optional<std::int32_t> expected;  // nullopt: stop with "Overflow"
};

TEST(RoundToInt32, DoublesNearestTiesToEvenAndOverflow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The limits are lopsided because ties go to even: 2147483647.5 goes to 2^31, which does not
  // fit, while -2147483648.5 goes to -2^31, which does. 0.49999999999999994 is the largest double
  // below one half; adding 0.5 to it in doubles and truncating would give 1.
  const DoubleRoundCase cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {0.5, 0},
      {-0.5, 0},
      {1.5, 2},
      {0.49999999999999994, 0},
      {0.5000000000000001, 1},
      {8388608.5, 8388608},
      {8388609.5, 8388610},
      {2147483647.0, 2147483647},
      {2147483646.5, 2147483646},
      {2147483647.5, std::nullopt},
      {2147483648.0, std::nullopt},
      {-2147483648.0, -2147483648},
      {-2147483648.5, -2147483648},
      {-2147483649.0, std::nullopt},
      {-2147483649.5, std::nullopt},
      {1e300, std::nullopt},
      {5e-324, 0},
      {nan, std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
  };
  for (const DoubleRoundCase& c : cases) {
    std::int32_t result = 0;
    const auto stop = stopRaisedBy([&] { result = roundToInt32(c.value); });
    if (c.expected) {
      EXPECT_EQ(stop, std::nullopt) << c.value;
      EXPECT_EQ(result, *c.expected) << c.value;
    } else {
      // The result is not compared here, because the stop leaves the assignment undone.
      EXPECT_EQ(stop, ErrorCode::kOverflow) << c.value;
    }
  }
}

// Values a double cannot hold: the rounding must see all 64 bits.
struct ExtRoundCase {
  const char* corner;
  bool negative;
  std::uint64_t significand;
  // The magnitude is significand * 2^exponent, so bit 63 alone with exponent -64 is 2^63 / 2^64 =
  // 0.5.
  int exponent;
  std::optional<std::int32_t> expected;
};

TEST(RoundToInt32, FromTheFull64BitSignificand) {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  // Each significand has bit 63 set. 0xFFFFFFFF << 32 with exponent -33 is 0xFFFFFFFF / 2 =
  // 2147483647.5, and one unit less must already round down. Near 2^31 a double steps by 2^-21,
  // too coarse to tell such neighbours apart.
  const ExtRoundCase cases[] = {
      // 0.5 + 2^-63 rounds up; as a double it would be 0.5 and round to 0.
      {"just above one half", false, kTop + 1, -64, 1},
      {"exactly one half", false, kTop, -64, 0},
      {"just below one half", false, ~std::uint64_t{0}, -65, 0},
      // 2^31 - 1/2 - 2^-33 stays below the tie.
      {"below 2^31 - 1/2", false, (std::uint64_t{0xFFFFFFFF} << 32) - 1, -33, 2147483647},
      {"2^31 - 1/2: tie to the even 2^31", false, std::uint64_t{0xFFFFFFFF} << 32, -33,
       std::nullopt},
      {"-(2^31 + 1/2): tie to the even -2^31", true, std::uint64_t{0x100000001} << 31, -32,
       -2147483648},
      {"just beyond -(2^31 + 1/2)", true, (std::uint64_t{0x100000001} << 31) + 1, -32,
       std::nullopt},
      {"2^63: far out", false, kTop, 0, std::nullopt},
      {"tiny", true, kTop, -200, 0},
  };
  for (const ExtRoundCase& c : cases) {
    std::int32_t result = 0;
    const auto stop = stopRaisedBy(
        [&] { result = roundToInt32(Ext64::fromParts(c.negative, c.significand, c.exponent)); });
    if (c.expected) {
      EXPECT_EQ(stop, std::nullopt) << c.corner;
      EXPECT_EQ(result, *c.expected) << c.corner;
    } else {
      EXPECT_EQ(stop, ErrorCode::kOverflow) << c.corner;
    }
  }
}

// Checks both outcomes against exact arithmetic: a stop must be justified by the limits, and a
// returned integer must be the nearest one. The second check also catches a missed stop, since
// 2147483647 returned for 2^31 would have a nearer neighbour above it.
TEST(RoundToInt32Oracle, RandomValuesAroundTheRange) {
  test::RandomSignificands random(4);
  int stops = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t significand = random.next();
    const int exponent = random.between(-66, -31);  // magnitudes from 2^-3 to 2^33
    const bool negative = random.coin();
    const Exact magnitude{BigUint(significand), BigUint(1), exponent};
    std::int32_t result = 0;
    const auto stop =
        stopRaisedBy([&] { result = roundToInt32(Ext64::fromParts(negative, significand, exponent)); });
    if (stop) {
      ++stops;
      ASSERT_EQ(*stop, ErrorCode::kOverflow);
      // Out of range: beyond 2^31 - 1/2 (a tie there goes to the even 2^31),
      // or for a negative value beyond 2^31 + 1/2 (a tie goes to -2^31).
      const Dyadic limit{BigUint(negative ? 0x100000001u : 0xFFFFFFFFu), -1};
      const auto order = test::compare(magnitude, limit);
      // Equality counts as overflow only on the positive side.
      ASSERT_TRUE(negative ? order > 0 : order >= 0)
          << std::hex << significand << " " << std::dec << exponent;
      continue;
    }
    // Zero is accepted for either sign, as -0.125 rounds to a plain integer 0.
    ASSERT_TRUE(result == 0 || (result < 0) == negative);
    // Negating in 64 unsigned bits keeps -2^31 valid: its magnitude 2147483648 has no int32_t
    // form.
    const std::uint64_t n = result < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(result)
                                       : static_cast<std::uint64_t>(result);
    // Zero has no lower neighbour among magnitudes, and n - 1 would wrap around.
    const std::optional<Dyadic> below =
        n > 0 ? std::optional<Dyadic>(Dyadic{BigUint(n - 1), 0}) : std::nullopt;
    // The parity decides ties: for 2.5, n = 2 passes and n = 3 does not.
    ASSERT_TRUE(test::isNearest(magnitude, Dyadic{BigUint(n), 0}, below, Dyadic{BigUint(n + 1), 0},
                                n % 2 == 0))
        << std::hex << significand << " " << std::dec << exponent << " -> " << result;
  }
  // Keeps the overflow branch from going untested. Exponents -31 and -32, where nearly all stops
  // arise, are two of the 36 drawn, about 1111 of 20000 values.
  EXPECT_GT(stops, 1000);
}

}  // namespace
}  // namespace kova
