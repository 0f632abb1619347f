// Decimal texts read exactly, and the rounded quotients and exact products
// formed from them, against values worked out by hand and ties on both sides.

#include "numtext/decimal_quotient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kova {
namespace {

Decimal decimal(std::string_view text) {
  // A text that does not parse fails the test but does not end it: the caller goes on with a zero
  // Decimal.
  const std::optional<Decimal> value = parseDecimal(text);
  EXPECT_TRUE(value) << text;
  return value.value_or(Decimal{});
}

TEST(DecimalQuotient, ParsesWholeTextsExactly) {
  struct Case {
    const char* text;
    Decimal value;
  };
  // The expected values are sign, digits and power of ten, with trailing zeros moved out of the
  // digits, so that equal numbers have equal fields: "10000000" and "1e7" both give 1 and 7, and
  // "1.50" gives 15 and -1. Zero has one form, without sign or power, even when written "-0.000".
  const Case cases[] = {
      {"0", {false, 0, 0}},
      {"-0.000", {false, 0, 0}},
      {"6.8e-13", {false, 68, -14}},
      {"6.808E-6", {false, 6808, -9}},
      {"10000000", {false, 1, 7}},
      {"1e7", {false, 1, 7}},
      {"+0.0013", {false, 13, -4}},
      {"-190", {true, 19, 1}},
      {"1.50", {false, 15, -1}},
      {".5", {false, 5, -1}},
      {"5.", {false, 5, 0}},
      {"9999999999999999999", {false, 9999999999999999999u, 0}},  // 19 digits
      {"1000000000000000000000", {false, 1, 21}},                   // trailing zeros cost nothing
      {"1e99", {false, 1, 99}},
      {"1e-99", {false, 1, -99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseDecimal(c.text), std::optional<Decimal>(c.value));
  }
}

TEST(DecimalQuotient, RefusesEverythingElse) {
  // The number must fill the whole text, so a space or a unit refuses it. 12345678901234567891
  // would fit 64 unsigned bits, but it has 20 significant digits, one more than the longest text
  // accepted above. Exponents of 100 and -100 lie just past the accepted 99 and -99.
  for (const char* text : {"", "-", ".", "1..2", "1.2.3", "1e", "1e+", "e5", "1 ", " 1", "1,5",
                           "0x10", "1Hz", "--1", "12345678901234567891", "1e100", "1e-100",
                           "inf", "nan"}) {
    EXPECT_FALSE(parseDecimal(text)) << text;
  }
}

TEST(DecimalQuotient, RoundsToNearestTiesToEven) {
  struct Case {
    const char* numerator;
    const char* denominator;
    std::optional<std::int64_t> expected;
  };
  // 5/2 and 7/2 are both ties and go to 2 and 4, which rounding half up or half down would not
  // both give. The two values next to 2.5 differ from it in the 18th decimal, too fine for a
  // double.
  const Case cases[] = {
      {"5", "2", 2},      {"7", "2", 4},      {"-5", "2", -2}, {"-7", "2", -4},
      {"1", "3", 0},      {"2", "3", 1},      {"-2", "3", -1}, {"0", "7", 0},
      {"2.500000000000000001", "1", 3},  // just above the tie
      {"2.499999999999999999", "1", 2},  // just below it
      {"1", "0", std::nullopt},
      {"9.223372036854775807e18", "1", std::nullopt},  // beyond the bound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.numerator) + " / " + c.denominator);
    const std::vector<Decimal> top{decimal(c.numerator)};
    const std::vector<Decimal> bottom{decimal(c.denominator)};
    // The bound is 2^62, about 4.6e18, so the last case is refused although 9223372036854775807
    // would fit the 64-bit result.
    EXPECT_EQ(roundedQuotient(top, bottom, std::uint64_t{1} << 62), c.expected);
  }
}

// Offsets in hertz and in parts per trillion as counts of 6.8e-13 at 10 MHz.
TEST(DecimalQuotient, CountsOfAScale) {
  // The two factors of the denominator multiply to 6.8e-6 hertz per count, so 0.001292 hertz is
  // 190 counts and 0.0000102 hertz is 1.5.
  const Decimal scale = decimal("6.8e-13");
  const Decimal nominal = decimal("10000000");
  struct Case {
    const char* hertz;
    std::int64_t counts;
  };
  const Case cases[] = {
      {"0.001", 147},        // 147.0588...
      {"-0.001292", -190},   // exactly -190
      {"0.5", 73529},        // 73529.41...
      {"0.0000034", 0},      // 0.5 counts exactly: the tie goes to 0
      {"0.0000102", 2},      // 1.5 counts exactly: to 2
      {"-0.0000102", -2},
      {"0.0000170", 2},      // 2.5 counts exactly: to 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hertz);
    const std::vector<Decimal> top{decimal(c.hertz)};
    const std::vector<Decimal> bottom{scale, nominal};
    EXPECT_EQ(roundedQuotient(top, bottom, 2147483648u), std::optional<std::int64_t>(c.counts));
  }
  // 2^31 counts is beyond a bound of 2^31 - 1.
  const std::vector<Decimal> top{decimal("14602.888806"), decimal("1")};
  const std::vector<Decimal> bottom{scale, nominal};
  // The quotient is about 2147483647.94, and rounding carries it to 2^31. The bound therefore
  // applies to the rounded value and includes the bound itself, as the next check shows.
  EXPECT_EQ(roundedQuotient(top, bottom, 2147483647u), std::nullopt);
  EXPECT_EQ(roundedQuotient(top, bottom, 2147483648u), std::optional<std::int64_t>(2147483648));
}

TEST(DecimalQuotient, ExactProductsAsText) {
  struct Case {
    std::vector<const char*> factors;
    const char* text;
  };
  // The text has no exponent and no needless zeros, however small the product: 190 * 68 = 12920 at
  // 10^-7 is written as 0.001292. Zeros left of the point must stay, as in 25 * 4 = 100.
  const Case cases[] = {
      {{"-190", "6.8e-13", "1e7"}, "-0.001292"},
      {{"-190", "6.8e-13", "1e12"}, "-129.2"},
      {{"2147483647", "6.8e-13", "10000000"}, "14602.8887996"},
      {{"0", "6.8e-13"}, "0"},
      {{"147", "1"}, "147"},
      {{"25", "4"}, "100"},
      {{"1", "1e-20"}, "0.00000000000000000001"},
      {{"-1", "1"}, "-1"},
  };
  for (const Case& c : cases) {
    std::vector<Decimal> factors;
    for (const char* f : c.factors) factors.push_back(decimal(f));
    EXPECT_EQ(productText(factors), c.text);
  }
}

TEST(DecimalQuotient, ComparesMagnitudes) {
  const std::vector<Decimal> half{decimal("0.5")};
  const auto hertzOf = [](const char* counts) {
    return std::vector<Decimal>{decimal(counts), decimal("6.8e-13"), decimal("1e7")};
  };
  // 73529 counts are 0.4999972 hertz and 73530 are 0.500004, so the two neighbours stand on either
  // side of one half. The negative count still compares greater because the signs are left out.
  EXPECT_LT(compareMagnitudes(hertzOf("73529"), half), 0);
  EXPECT_GT(compareMagnitudes(hertzOf("73530"), half), 0);
  EXPECT_GT(compareMagnitudes(hertzOf("-73530"), half), 0);
  EXPECT_EQ(compareMagnitudes(std::vector<Decimal>{decimal("0.50")}, half), 0);
}

TEST(DecimalQuotient, IntegersAsDecimals) {
  EXPECT_EQ(integerDecimal(0), Decimal{});
  EXPECT_EQ(integerDecimal(-190), (Decimal{true, 19, 1}));
  EXPECT_EQ(integerDecimal(1000), (Decimal{false, 1, 3}));
  // The magnitude 2^63 has no positive int64_t, so it cannot be had by negating the argument in
  // its own type.
  EXPECT_EQ(integerDecimal(INT64_MIN), (Decimal{true, 9223372036854775808u, 0}));
}

TEST(DecimalQuotient, ScientificText) {
  EXPECT_EQ(scientificText(decimal("6.8e-13")), "6.8e-13");
  // The mantissa carries no trailing zeros, and the exponent is written even when it is 0, as in
  // the next two checks.
  EXPECT_EQ(scientificText(decimal("10000000")), "1e7");
  EXPECT_EQ(scientificText(decimal("-2.5")), "-2.5e0");
  EXPECT_EQ(scientificText(decimal("0")), "0e0");
  EXPECT_EQ(scientificText(decimal("6.808e-6")), "6.808e-6");
}

}  // namespace
}  // namespace kova
