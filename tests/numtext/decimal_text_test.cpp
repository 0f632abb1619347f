// Decimal texts read exactly, the Rational arithmetic on them, rounding half
// to even and the fixed-point text, checked against values computed in the
// big-integer oracle.

#include "numtext/decimal_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/big_uint.h"
#include "support/oracles.h"
#include "numtext/rational.h"

namespace kova {
namespace {

using test::BigUint;
using test::bigOf;

// Builds the number digit by digit, "125" as 1, 12, 125, with oracle arithmetic only, so a fault
// in Rational cannot hide here. The text must hold nothing but digits.
BigUint digitsOracle(std::string_view digits) {
  BigUint value;
  for (const char c : digits)
    value = value * BigUint(10) + BigUint(static_cast<std::uint64_t>(c - '0'));
  return value;
}

// Whether `value` is exactly ±digits × 10^power, judged in the oracle.
::testing::AssertionResult isExactly(const Rational& value, bool negative, std::string_view digits,
                                     int power) {
  if (!value.isValid()) return ::testing::AssertionFailure() << "invalid";
  const BigUint n = bigOf(value.numeratorMagnitude());
  const BigUint d = bigOf(value.denominator());
  const BigUint m = digitsOracle(digits);
  // Both sides are multiplied out, so no division is needed, and the power of ten goes to the side
  // where its exponent is not negative. For "-.5", read as 1/2 with digits 5 and power -1, this
  // compares 1 * 10 with 5 * 2.
  const bool equal = power >= 0 ? n == m * BigUint::powerOfTen(power) * d
                                : n * BigUint::powerOfTen(-power) == m * d;
  if (!equal) return ::testing::AssertionFailure() << "value " << fixedText(value, 30);
  if (value.isNegative() != (negative && !m.isZero())) {
    return ::testing::AssertionFailure() << "sign";
  }
  return ::testing::AssertionSuccess();
}

// One text and what scanDecimalText must make of it. Where `error` is not kNone the test ignores
// `negative`, `digits` and `power` and expects a value of zero.
struct ScanCase {
  std::string text;
  DecimalTextError error;
  std::size_t length;  // what the scan takes
  bool negative;
  std::string digits;  // the value is ±digits × 10^power
  int power;
};

// Defined before kScanCases, whose initialisers use it. It ends in 0, so from first to last
// non-zero digit it counts 39; an appended 1 makes that zero count too, giving 41 and
// kTooManyDigits.
const std::string k40Digits = "1234567890123456789012345678901234567890";

// The digits and power need only give the right value: "00012.3400" stands as 1234 × 10^-2, and
// "-450e-9" as 450 × 10^-9 with its trailing zero kept.
const ScanCase kScanCases[] = {
    {"0", DecimalTextError::kNone, 1, false, "0", 0},
    {"-0.000", DecimalTextError::kNone, 6, false, "0", 0},
    {"0e999999999", DecimalTextError::kNone, 11, false, "0", 0},
    {"8388607.9918", DecimalTextError::kNone, 12, false, "83886079918", -4},
    {"-.5", DecimalTextError::kNone, 3, true, "5", -1},
    {"1.", DecimalTextError::kNone, 2, false, "1", 0},
    {"00012.3400", DecimalTextError::kNone, 10, false, "1234", -2},
    {"6.8e-13", DecimalTextError::kNone, 7, false, "68", -14},
    {"1E+7", DecimalTextError::kNone, 4, false, "1", 7},
    {"+12.50e1", DecimalTextError::kNone, 8, false, "125", 0},
    {"-450e-9", DecimalTextError::kNone, 7, true, "450", -9},
    // The digit bound counts from the first to the last non-zero digit.
    {k40Digits, DecimalTextError::kNone, 40, false, k40Digits, 0},
    {"0.000" + k40Digits + "000", DecimalTextError::kNone, 48, false, k40Digits, -43},
    {k40Digits + "1", DecimalTextError::kTooManyDigits, 41, false, "0", 0},
    {"1." + std::string(39, '0') + "1e5", DecimalTextError::kTooManyDigits, 44, false, "0", 0},
    {"1" + std::string(50, '0'), DecimalTextError::kNone, 51, false, "1", 50},
    // The magnitude bound: 10^-60 <= |x| < 10^60.
    {"9.99e59", DecimalTextError::kNone, 7, false, "999", 57},
    {"1e60", DecimalTextError::kOutOfRange, 4, false, "0", 0},
    {"-1" + std::string(60, '0'), DecimalTextError::kOutOfRange, 62, false, "0", 0},
    {"1e-60", DecimalTextError::kNone, 5, false, "1", -60},
    {"0.99e-60", DecimalTextError::kOutOfRange, 8, false, "0", 0},
    {"1e999999999999999999999", DecimalTextError::kOutOfRange, 23, false, "0", 0},
    // Where the number ends.
    {"5e", DecimalTextError::kNone, 1, false, "5", 0},
    {"5e+", DecimalTextError::kNone, 1, false, "5", 0},
    {"5em", DecimalTextError::kNone, 1, false, "5", 0},
    {"12ppb", DecimalTextError::kNone, 2, false, "12", 0},
    {"450ns/3600s", DecimalTextError::kNone, 3, false, "450", 0},
    {"1.2.3", DecimalTextError::kNone, 3, false, "12", -1},
    {"1 2", DecimalTextError::kNone, 1, false, "1", 0},
    {"", DecimalTextError::kNoNumber, 0, false, "0", 0},
    {".", DecimalTextError::kNoNumber, 0, false, "0", 0},
    {"-", DecimalTextError::kNoNumber, 0, false, "0", 0},
    {"+.e1", DecimalTextError::kNoNumber, 0, false, "0", 0},
    {"e5", DecimalTextError::kNoNumber, 0, false, "0", 0},
    {" 1", DecimalTextError::kNoNumber, 0, false, "0", 0},
    {"--1", DecimalTextError::kNoNumber, 0, false, "0", 0},
};

TEST(DecimalText, ScanTable) {
  for (const ScanCase& c : kScanCases) {
    SCOPED_TRACE(c.text);
    const DecimalScan scan = scanDecimalText(c.text);
    EXPECT_EQ(scan.error, c.error);
    EXPECT_EQ(scan.length, c.length);
    if (c.error == DecimalTextError::kNone) {
      EXPECT_TRUE(isExactly(scan.value, c.negative, c.digits, c.power));
    } else {
      EXPECT_TRUE(scan.value.isZero());
    }
    // The whole text is the number only where the scan took all of it.
    const DecimalScan whole = parseDecimalText(c.text);
    // "12ppb" scans as 12 with length 2 of 5, so parsing the whole must fail; an error from the
    // scan, as for "1e60", comes back unchanged.
    if (c.error == DecimalTextError::kNone && c.length != c.text.size()) {
      EXPECT_EQ(whole.error, DecimalTextError::kNoNumber);
    } else {
      EXPECT_EQ(whole.error, c.error);
    }
  }
}

TEST(DecimalText, RandomTextsAgainstTheirDigits) {
  std::mt19937 random(4242);
  for (int i = 0; i < 400; ++i) {
    std::string digits;
    const int count = 1 + static_cast<int>(random() % kDecimalTextDigits);
    // The first digit is 1 to 9, so the value is never zero and leading zeros do not lower the
    // digit count.
    for (int k = 0; k < count; ++k)
      digits += static_cast<char>('0' + (k == 0 ? 1 + random() % 9 : random() % 10));
    const int pointAt = static_cast<int>(random() % static_cast<unsigned>(count + 1));
    const int exponent = static_cast<int>(random() % 41) - 20;
    const bool negative = random() % 2 == 1;
    std::string text = negative ? "-" : "";
    text += digits.substr(0, static_cast<std::size_t>(pointAt)) + "." +
            digits.substr(static_cast<std::size_t>(pointAt));
    text += "e" + std::to_string(exponent);
    SCOPED_TRACE(text);
    const DecimalScan scan = parseDecimalText(text);
    ASSERT_EQ(scan.error, DecimalTextError::kNone);
    // Each digit behind the point takes one from the exponent: "1.25e3" has count 3 and pointAt 1,
    // so it is 125 × 10^(3 - 2) = 1250.
    EXPECT_TRUE(isExactly(scan.value, negative, digits, exponent - (count - pointAt)));
  }
}

// Uses EXPECT, as ASSERT is not allowed in a function that returns a value: a bad text is reported
// and the test goes on with what the parse returned.
Rational read(std::string_view text) {
  const DecimalScan scan = parseDecimalText(text);
  EXPECT_EQ(scan.error, DecimalTextError::kNone) << text;
  return scan.value;
}

TEST(Rational, SumsProductsQuotientsInLowestTerms) {
  // Multiplied out, 1/3 + 1/6 is 9/18; the parts are checked as well as the value to show that the
  // result is reduced to 1/2.
  const Rational half = Rational(1) / 3 + Rational::fraction(1, 6);
  EXPECT_EQ(half, Rational::fraction(1, 2));
  EXPECT_EQ(bigOf(half.numeratorMagnitude()), BigUint(1));
  EXPECT_EQ(bigOf(half.denominator()), BigUint(2));

  // The sign is kept apart from the magnitudes and does not depend on which part was negative:
  // -6/4 and 6/-4 both give 3/2 with a minus sign.
  const Rational r = Rational::fraction(-6, 4);
  EXPECT_TRUE(r.isNegative());
  EXPECT_EQ(bigOf(r.numeratorMagnitude()), BigUint(3));
  EXPECT_EQ(bigOf(r.denominator()), BigUint(2));
  EXPECT_EQ(Rational::fraction(6, -4), r);
  EXPECT_EQ(-r, Rational::fraction(3, 2));
  EXPECT_EQ(abs(r), Rational::fraction(3, 2));

  EXPECT_TRUE((read("8388607.9918") - read("8388607.9918")).isZero());
  EXPECT_FALSE((-(Rational(5) - 5)).isNegative());  // no negative zero
  EXPECT_EQ(read("6.8e-13") * 10000000, read("6.8e-6"));
  EXPECT_EQ(read("-1.2e-10") / read("1e-9"), read("-0.12"));
  EXPECT_TRUE(Rational(0) * read("-5") == Rational(0));
  EXPECT_FALSE((Rational(0) * read("-5")).isNegative());
  EXPECT_TRUE((Rational(1) / 3 * 3).isInteger());

  EXPECT_LT(read("8388607.99"), read("8388607.991"));
  EXPECT_GT(read("-1e-59"), read("-1e-58"));
  EXPECT_LT(Rational::fraction(-1, 3), Rational::fraction(1, 7));
}

// An invalid value behaves much like a floating-point NaN: arithmetic passes it on, it is not
// equal even to itself, and both < and > are false.
TEST(Rational, InvalidResultsStayInvalid) {
  const Rational byZero = Rational(1) / Rational(0);
  EXPECT_FALSE(byZero.isValid());
  EXPECT_FALSE(Rational::fraction(1, 0).isValid());
  EXPECT_FALSE((byZero + 1).isValid());
  EXPECT_FALSE((Rational(2) * byZero).isValid());
  EXPECT_FALSE((-byZero).isValid());
  EXPECT_FALSE((byZero == byZero));
  EXPECT_FALSE((byZero < Rational(1)) || (byZero > Rational(1)));
  EXPECT_FALSE(roundToInt64(byZero).has_value());
  EXPECT_EQ(fixedText(byZero, 2), "invalid");
  // Beyond the width: 10^600 squared needs about 3986 bits.
  const Rational huge = Rational::powerOfTen(600);
  EXPECT_TRUE(huge.isValid());
  EXPECT_FALSE((huge * huge).isValid());
  EXPECT_FALSE((Rational(1) / huge / huge).isValid());
  // Over the common denominator 10^616 the sum has the numerator 10^1216 + 1, which shares no
  // factor with it and so cannot be reduced to fit.
  EXPECT_FALSE((huge + Rational(1) / huge / Rational::powerOfTen(16)).isValid());
}

TEST(Rational, RoundHalfEvenTiesAndRangeEnds) {
  struct Case {
    Rational value;
    std::optional<std::int64_t> rounded;
  };
  const Rational kMax = Rational(std::numeric_limits<std::int64_t>::max());
  const Rational kMin = Rational(std::numeric_limits<std::int64_t>::min());
  // A tie is decided by the exact value: a last 1 far behind the point is enough to turn 2.5 into
  // 3. The range is tested after rounding, so kMin - 1/2 ties to the even -2^63 and fits, while
  // kMin - 2/3 goes to -2^63 - 1 and has no result.
  const Case cases[] = {
      {read("2.5"), 2},
      {read("3.5"), 4},
      {read("-2.5"), -2},
      {read("-3.5"), -4},
      {read("0.5"), 0},
      {read("-0.5"), 0},
      {read("2.5000000000000000000000000000000000001"), 3},
      {read("2.4999999999999999999999999999999999999"), 2},
      {Rational(7) / 3, 2},
      {Rational(-8) / 3, -3},
      {kMax, std::numeric_limits<std::int64_t>::max()},
      {kMax + Rational::fraction(1, 2), std::nullopt},  // to 2^63, even
      {kMax - Rational::fraction(1, 2), std::numeric_limits<std::int64_t>::max() - 1},
      {kMin, std::numeric_limits<std::int64_t>::min()},
      {kMin - Rational::fraction(1, 2), std::numeric_limits<std::int64_t>::min()},
      {kMin - Rational::fraction(2, 3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fixedText(c.value, 6));
    EXPECT_EQ(roundToInt64(c.value), c.rounded);
  }
}

// n / d rounded by the code under test, judged in the oracle: the result q
// satisfies (2q - 1) d <= 2n <= (2q + 1) d, and an equality (a tie) only
// with q even.
TEST(Rational, RandomQuotientsRoundToTheNearest) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 2000; ++i) {
    // The shifts by 0 to 63 spread both numbers over many sizes; the 1 + is there because a
    // shifted value can be 0.
    const std::uint64_t n = random() >> (random() % 64);
    const std::uint64_t d = 1 + (random() >> (random() % 64));
    const std::uint64_t scale = (random() % 3 == 0) ? 2 : 1;  // more ties
    const std::optional<std::int64_t> q =
        roundToInt64(Rational::fromParts(false, FixedUint(n / scale * scale), FixedUint(d)));
    ASSERT_TRUE(q.has_value());
    const BigUint twoN = BigUint(n / scale * scale) * BigUint(2);
    const auto uq = static_cast<std::uint64_t>(*q);
    const BigUint upper = (BigUint(uq) * BigUint(2) + BigUint(1)) * BigUint(d);
    EXPECT_LE(twoN, upper);
    // For n = 5 and d = 2, q is 2 and both sides are 10: a tie, rounded down to the even 2. The
    // 7/2 case meets the lower bound instead, with q = 4 and 14 on both sides.
    if (twoN == upper) {
      EXPECT_EQ(uq % 2, 0u);
    }
    // For q = 0 the lower bound would be negative, which an unsigned BigUint cannot hold, and n >=
    // 0 meets it anyway.
    if (uq > 0) {
      const BigUint lower = (BigUint(uq - 1) * BigUint(2) + BigUint(1)) * BigUint(d);
      EXPECT_GE(twoN, lower);
      if (twoN == lower) {
        EXPECT_EQ(uq % 2, 0u);
      }
    }
  }
}

TEST(Rational, FixedText) {
  struct Case {
    Rational value;
    int decimals;
    std::string text;
  };
  // The rounding is done on the exact value, half to even: 0.125 is 12.5 hundredths and gives 12,
  // 0.135 is 13.5 and gives 14. The minus sign is printed only when a non-zero digit is left, so
  // -0.005 becomes "0.00" but -0.0051 becomes "-0.01".
  const Case cases[] = {
      {Rational::fraction(8388608, 716918854) * Rational(std::int64_t{1} << 32), 4,
       "50255055.8099"},
      {read("0.125"), 2, "0.12"},
      {read("0.135"), 2, "0.14"},
      {read("0.375"), 2, "0.38"},
      {read("-0.125"), 2, "-0.12"},
      {read("-0.001"), 2, "0.00"},
      {read("-0.005"), 2, "0.00"},
      {read("-0.0051"), 2, "-0.01"},
      {read("2.5"), 0, "2"},
      {read("3.5"), 0, "4"},
      {read("-716918854"), 0, "-716918854"},
      {Rational(0), 0, "0"},
      {Rational(0), 3, "0.000"},
      {Rational(2) / 3, 3, "0.667"},
      {Rational(1) / 3, 12, "0.333333333333"},
      {read("1e-50"), 52, "0.0000000000000000000000000000000000000000000000000100"},
      {read("9.99e59"), 1, "999" + std::string(57, '0') + ".0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fixedText(c.value, c.decimals), c.text);
  }
}

}  // namespace
}  // namespace kova
