// Differential proof of the Ext64 arithmetic against the x87 extended format,
// which with its default precision control (64-bit significand, round to
// nearest) is the hardware form of the same arithmetic. Runs only where
// `long double` is that format (x86-64); elsewhere it skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "numtext/ext64.h"
#include "numtext/pow10.h"
#include "numtext/pow10_table.h"
#include "numtext/round.h"
#include "numtext/scan.h"
#include "numtext/tuning_ratio.h"
#include "random_ext64.h"
#include "support/stop_capture.h"

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#define KOVA_X87_REFERENCE 1
#endif

namespace kova {
namespace {

#if defined(KOVA_X87_REFERENCE)

using test::stopRaisedBy;

long double x87(const Ext64& value) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(value.significand()), value.exponent());
  return value.isNegative() ? -magnitude : magnitude;
}

// Bit-for-bit equality of an Ext64 and an x87 value (normal or zero).
bool same(const Ext64& value, long double x) {
  if (x == 0) return value.isZero() && value.isNegative() == std::signbit(x);
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&significand, &x, sizeof significand);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, sizeof signExponent);
  const int exponent = (signExponent & 0x7FFF) - 16383 - 63;
  return value.significand() == significand && value.exponent() == exponent &&
         value.isNegative() == ((signExponent & 0x8000) != 0);
}

bool sameDouble(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The x87 reading of a double conversion: 2^1024 - 2^970 and above become infinite.
bool overflowsDouble(long double x) {
  return std::isinf(static_cast<double>(x));
}

// The x87 form of the conversion to a 32-bit integer: nearest, ties to even
// (the default rounding mode), the range judged on the rounded value.
std::optional<std::int32_t> x87RoundToInt32(long double x) {
  const long double rounded = std::nearbyint(x);
  if (!(rounded >= -2147483648.0L && rounded <= 2147483647.0L)) return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

std::optional<std::int32_t> extRoundToInt32(const Ext64& value) {
  std::int32_t result = 0;
  const auto stop = stopRaisedBy([&] { result = roundToInt32(value); });
  if (stop) return std::nullopt;
  return result;
}

// Tallies one kind of comparison and prints it.
struct Tally {
  const char* name;
  long compared = 0;
  long differences = 0;

  void check(bool same) {
    ++compared;
    differences += same ? 0 : 1;
  }
  ~Tally() {
    std::printf("x87 %-28s %9ld compared, %ld differences\n", name, compared, differences);
  }
};

TEST(X87Reference, Products) {
  test::RandomSignificands random(11);
  Tally tally{"products"};
  for (int i = 0; i < 2000000; ++i) {
    const Ext64 a = Ext64::fromParts(random.coin(), random.next(), random.between(-3000, 3000));
    const Ext64 b = Ext64::fromParts(random.coin(), random.next(), random.between(-3000, 3000));
    const long double expected = x87(a) * x87(b);
    tally.check(same(a * b, expected));
    ASSERT_EQ(tally.differences, 0) << std::hex << a.significand() << " * " << b.significand();
  }
}

TEST(X87Reference, Quotients) {
  test::RandomSignificands random(12);
  Tally tally{"quotients"};
  for (int i = 0; i < 1000000; ++i) {
    const Ext64 a = Ext64::fromParts(random.coin(), random.next(), random.between(-3000, 3000));
    const Ext64 b = Ext64::fromParts(random.coin(), random.next(), random.between(-3000, 3000));
    tally.check(same(a / b, x87(a) / x87(b)));
    ASSERT_EQ(tally.differences, 0) << std::hex << a.significand() << " / " << b.significand();
  }
}

TEST(X87Reference, ConversionsToDouble) {
  test::RandomSignificands random(13);
  Tally tally{"to double"};
  long overflows = 0;
  long subnormals = 0;
  for (int i = 0; i < 2000000; ++i) {
    int exponent = 0;
    switch (i % 4) {
      case 0:
        exponent = random.between(-1150, 970);
        break;
      case 1:
        exponent = random.between(-1140, -1080);
        break;  // subnormal results
      case 2:
        exponent = random.between(955, 965);
        break;  // the overflow threshold
      default:
        exponent = random.between(-13, -9);
        break;  // around 2^53
    }
    const Ext64 value = Ext64::fromParts(random.coin(), random.next(), exponent);
    const long double x = x87(value);
    if (overflowsDouble(x)) {
      ++overflows;
      tally.check(!value.fitsDouble());
      continue;
    }
    const double d = value.toDouble();
    subnormals += std::fpclassify(d) == FP_SUBNORMAL ? 1 : 0;
    tally.check(value.fitsDouble() && sameDouble(d, static_cast<double>(x)));
    ASSERT_EQ(tally.differences, 0)
        << std::hex << value.significand() << std::dec << " * 2^" << exponent;
  }
  std::printf("x87 to double: %ld overflows, %ld subnormal results\n", overflows, subnormals);
  EXPECT_GT(overflows, 1000);
  EXPECT_GT(subnormals, 1000);
}

TEST(X87Reference, RoundingToInt32) {
  test::RandomSignificands random(14);
  Tally tally{"round to int32"};
  for (int i = 0; i < 1000000; ++i) {
    // Magnitudes from 2^-2 to 2^34, half of them within a few units of 2^31.
    const int exponent = i % 2 == 0 ? random.between(-66, -30) : random.between(-33, -32);
    const Ext64 value = Ext64::fromParts(random.coin(), random.next(), exponent);
    tally.check(extRoundToInt32(value) == x87RoundToInt32(x87(value)));
    ASSERT_EQ(tally.differences, 0)
        << std::hex << value.significand() << std::dec << " * 2^" << exponent;
  }
}

// The chain an entry goes through: wordsPerHz = refWord / refHz stored as a double,
// times an entered value, rounded straight to the word.
TEST(X87Reference, TuningWordProducts) {
  test::RandomSignificands random(15);
  Tally tally{"tuning word products"};
  for (int i = 0; i < 500000; ++i) {
    const auto refWord = static_cast<std::int32_t>(random.raw());
    const auto refHz =
        static_cast<std::int32_t>(random.raw() % 2 == 0 ? random.raw() : random.raw() % 100000000);
    if (refHz == 0) continue;
    const double wordsPerHz = kova::wordsPerHz(refWord, refHz);
    const double x87WordsPerHz = static_cast<double>(static_cast<long double>(refWord) / refHz);
    tally.check(sameDouble(wordsPerHz, x87WordsPerHz));

    char entry[40];
    std::snprintf(entry, sizeof entry, "%d.%0*d\r", random.between(-30000000, 21000000),
                  random.between(1, 6), random.between(0, 999999));
    const double valueHz = textToNumber(entry);
    const Ext64 product = Ext64::fromDouble(wordsPerHz) * Ext64::fromDouble(valueHz);
    const long double x87Product = static_cast<long double>(wordsPerHz) * valueHz;
    tally.check(same(product, x87Product));
    tally.check(extRoundToInt32(product) == x87RoundToInt32(x87Product));
    ASSERT_EQ(tally.differences, 0) << refWord << " / " << refHz << " * " << entry;
  }
}

// --- Decimal scaling --------------------------------------------------------

// The scaling of the scan in long double: the constants (checked against the
// exact powers elsewhere) applied by base-8 digit, lowest first.
long double x87Scale(long double value, int scale) {
  const Pow10Table& table = scale < 0 ? kReciprocalPowersOfTen : kPowersOfTen;
  int rest = std::abs(scale);
  for (int level = 0; rest != 0; ++level) {
    const int digit = rest % 8;
    rest /= 8;
    if (digit == 0) continue;
    const Pow10Constant& c = table[level][digit - 1];
    value *= std::ldexp(static_cast<long double>(c.significand), c.exponent);
  }
  return value;
}

TEST(X87Reference, ScalingByPowersOfTen) {
  test::RandomSignificands random(16);
  Tally tally{"scaling by 10^n"};
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t significand =
        i % 2 == 0 ? random.raw() % 1000000000000000000u : random.next();
    const int scale = random.between(-kMaxPow10Scale, kMaxPow10Scale);
    const Ext64 start = Ext64::fromUint64(significand);
    tally.check(same(scaleByPowerOfTen(start, scale), x87Scale(x87(start), scale)));
    ASSERT_EQ(tally.differences, 0) << significand << " * 10^" << scale;
  }
}

// A random decimal text and, from how it was built, the significand and
// scale the scan must form.
struct DecimalText {
  std::string text;
  std::uint64_t significand = 0;  // the first 18 digits, padded with zeros
  int scale = 0;
  bool negative = false;
};

DecimalText randomDecimalText(test::RandomSignificands& random) {
  DecimalText d;
  std::string digits(1, static_cast<char>('1' + random.between(0, 8)));
  const int length = random.between(1, 24);
  const char filler = "0123456789"[random.between(0, 9)];
  while (static_cast<int>(digits.size()) < length) {
    digits += random.between(0, 3) == 0 ? filler : static_cast<char>('0' + random.between(0, 9));
  }
  std::string padded = digits.substr(0, 18);
  padded.resize(18, '0');
  d.significand = std::stoull(padded);

  d.negative = random.coin();
  if (d.negative) d.text = random.coin() ? "-" : "- ";
  int pointScale = 0;
  if (random.coin()) {  // point inside or after the digits
    const int before = random.between(0, length);
    d.text += digits.substr(0, before) + "." + digits.substr(before);
    pointScale = before;
  } else {  // 0.000ddd
    const int zeros = random.between(0, 30);
    d.text += "0." + std::string(zeros, '0') + digits;
    pointScale = -zeros;
  }
  int exponent = 0;
  if (random.between(0, 3) != 0) {
    exponent = random.between(-420, 420);
    d.text += "EeDd"[random.between(0, 3)];
    d.text += exponent < 0 ? "-" : (random.coin() ? "+" : "");
    d.text += std::to_string(std::abs(exponent));
  }
  if (random.coin()) d.text += '\r';
  d.scale = std::clamp(exponent + pointScale - 18, -346, 314);
  return d;
}

TEST(X87Reference, TextToNumber) {
  test::RandomSignificands random(17);
  Tally tally{"textToNumber"};
  long overflows = 0;
  for (int i = 0; i < 200000; ++i) {
    const DecimalText d = randomDecimalText(random);
    const long double x = x87Scale(static_cast<long double>(d.significand), d.scale);
    double value = 0;
    const auto stop = stopRaisedBy([&] { value = textToNumber(d.text); });
    if (x >= 0x1p1024L - 0x1p970L) {
      ++overflows;
      tally.check(stop == ErrorCode::kOverflow);
    } else {
      const double expected = static_cast<double>(x);
      tally.check(!stop && sameDouble(value, d.negative ? -expected : expected));
    }
    ASSERT_EQ(tally.differences, 0) << "\"" << d.text << "\"";
  }
  std::printf("x87 textToNumber: %ld overflows\n", overflows);
  EXPECT_GT(overflows, 1000);
}

#else

TEST(X87Reference, NeedsTheX87ExtendedFormat) {
  GTEST_SKIP() << "long double is not the x87 extended format here";
}

#endif

}  // namespace
}  // namespace kova
