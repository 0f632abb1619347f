// The frequency a word gives, to 0.01 Hz: worked values, ties, the bounds of
// the reference text, and a fixed-seed run against a big-integer oracle.

#include "unit/word_frequency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "support/big_uint.h"

namespace kova {
namespace {

using test::BigUint;

TEST(UnitFrequency, WorkedValues) {
  struct Case {
    std::uint32_t word;
    const char* refHz;
    std::uint64_t centihertz;
  };
  const Case cases[] = {
      {0x2ABB4D86, "50255055", 838859963},
      {0x2ABB4D86, "50255055.0000000", 838859963},  // trailing zeros change nothing
      {0x2ABB4D86, "0000050255055.123000", 838859965},
      {0x32F0AA49, "50255055", 999999002},
      {0, "50255055", 0},
      // The largest word and the longest reference: nothing overflows.
      {0xFFFFFFFF, "9999999999.999999999", 999999999767},
      // word 2^31 halves R: 0.005 Hz and 0.015 Hz are ties, to the even hundredth.
      {0x80000000, "0.01", 0},
      {0x80000000, "0.03", 2},
      {0x80000000, "0.05", 2},
      {0x80000001, "0.01", 1},  // just past the tie
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unitFrequencyCentihertz(c.word, c.refHz), c.centihertz) << c.refHz;
  }
}

TEST(UnitFrequency, ReferenceTextsWithoutAValue) {
  for (const char* text : {"", ".5", "5.", "-5", "+5", " 5", "5 ", "1e6", "5,0", "0x10", "5.0.0",
                           "12345678901", "1.0000000001"}) {
    EXPECT_EQ(unitFrequencyCentihertz(1, text), std::nullopt) << '"' << text << '"';
  }
}

// Whether q is the integer nearest to n / d, ties to even: (2q - 1)d <= 2n <= (2q + 1)d.
bool nearestTiesToEven(const BigUint& n, const BigUint& d, std::uint64_t q) {
  const BigUint twoN = n * BigUint(2);
  const BigUint twoQd = BigUint(q) * BigUint(2) * d;
  if (twoQd > twoN + d || twoN > twoQd + d) return false;
  const bool tie = twoQd == twoN + d || twoN == twoQd + d;
  return !tie || q % 2 == 0;
}

TEST(UnitFrequency, RandomAgainstAnExactOracle) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    const auto word = static_cast<std::uint32_t>(random());
    const std::uint64_t integer = random() % 10000000000ull;
    const int scale = static_cast<int>(random() % 10);
    std::uint64_t fraction = 0;
    std::string text = std::to_string(integer);
    if (scale > 0) {
      std::string digits = std::to_string(random() % 1000000000ull);
      digits = std::string(9 - digits.size(), '0') + digits;
      digits.resize(static_cast<std::size_t>(scale));
      fraction = std::stoull(digits);
      text += "." + digits;
    }
    const std::optional<std::uint64_t> got = unitFrequencyCentihertz(word, text);
    ASSERT_TRUE(got) << text;
    // word × 100 × (integer × 10^scale + fraction) / (10^scale × 2^32)
    const BigUint mantissa = BigUint(integer) * BigUint::powerOfTen(scale) + BigUint(fraction);
    const BigUint n = BigUint(word) * BigUint(100) * mantissa;
    const BigUint d = BigUint::powerOfTen(scale).shiftedLeft(32);
    ASSERT_TRUE(nearestTiesToEven(n, d, *got)) << std::hex << word << " " << text << " -> " << *got;
  }
}

TEST(SetupFrequency, WorkedValues) {
  // The example setup file: 8388608 Hz for the word 2ABB4D86 (716918150).
  struct Case {
    std::int32_t word;
    std::int64_t centihertz;
  };
  const Case cases[] = {
      {716918150, 838860800},
      {854633033, 1000000000},  // the word of 10 MHz
      {0x6AF9659A, 2100000000},
      {-85, -99},  // FFFFFFAB, the word of -1 Hz
      {0, 0},
      {85, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setupFrequencyCentihertz(c.word, 8388608, 716918150), c.centihertz) << c.word;
  }
  EXPECT_EQ(setupFrequencyCentihertz(85, 8388608, -716918150), -99);
  EXPECT_EQ(setupFrequencyCentihertz(-85, 8388608, -716918150), 99);
}

TEST(SetupFrequency, NoValueForAZeroWordRatioOrAnEndlessResult) {
  EXPECT_EQ(setupFrequencyCentihertz(1, 8388608, 0), std::nullopt);
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(setupFrequencyCentihertz(kMin, kMin, 1), std::nullopt);  // 2^62 Hz
  EXPECT_EQ(setupFrequencyCentihertz(kMin, kMin, 100), 4611686018427387904);
}

TEST(CentihertzText, TwoDecimalsAndTheSign) {
  EXPECT_EQ(centihertzText(0), "0.00");
  EXPECT_EQ(centihertzText(5), "0.05");
  EXPECT_EQ(centihertzText(-99), "-0.99");
  EXPECT_EQ(centihertzText(1000000000), "10000000.00");
  EXPECT_EQ(centihertzText(std::numeric_limits<std::int64_t>::min()), "-92233720368547758.08");
}

}  // namespace
}  // namespace kova
