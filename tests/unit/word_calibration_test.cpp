// The calibration of a text unit's word: a table of measurements and random
// ones through the exact arithmetic, each new word checked against a
// quotient found in the big-integer oracle by bisection with products only;
// the published example, the guard, ties, and words that do not fit.

#include "unit/word_calibration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "numtext/decimal_text.h"
#include "support/big_uint.h"
#include "support/oracles.h"
#include "unit/word_frequency.h"

namespace kova {
namespace {

using test::BigUint;
using test::nearestQuotient;

BigUint digitsOf(std::string_view text) {
  BigUint value;
  for (const char c : text) {
    if (c >= '0' && c <= '9')
      value = value * BigUint(10) + BigUint(static_cast<std::uint64_t>(c - '0'));
  }
  return value;
}

// The oracle's new word for a frequency written as plain digits and a point:
// wordRun × refHz × 10^k / digits, k the digits after the point.
std::uint64_t oracleForFrequency(std::int32_t refHz, std::int32_t wordRun, std::string_view text) {
  const std::size_t point = text.find('.');
  const int k = point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
  const BigUint n = BigUint(static_cast<std::uint64_t>(wordRun)) *
                    BigUint(static_cast<std::uint64_t>(refHz)) * BigUint::powerOfTen(k);
  return nearestQuotient(n, digitsOf(text), 33);
}

// For y = yNumerator / yDenominator: the run word gives (1 + y) times what the
// setup file says, so the new word is refWord / (1 + y).
std::uint64_t oracleForFraction(std::int32_t refWord, std::int64_t yNumerator,
                                std::uint64_t yDenominator) {
  const BigUint n = BigUint(static_cast<std::uint64_t>(refWord)) * BigUint(yDenominator);
  return nearestQuotient(
      n, BigUint(static_cast<std::uint64_t>(static_cast<std::int64_t>(yDenominator) + yNumerator)),
      33);
}

Measurement measurementOf(std::string_view text) {
  const MeasurementRead read = parseMeasurement(text);
  EXPECT_TRUE(read.measurement.has_value()) << text << ": " << read.error;
  return read.measurement.value_or(Measurement{});
}

WordCalibration calibrated(const WordCalibrationInput& input) {
  const WordCalibrationResult result = calibrateWord(input);
  EXPECT_TRUE(result.calibration.has_value()) << result.error;
  return result.calibration.value_or(WordCalibration{});
}

// What holds for every calibration: the residual is at most half a step.
void expectWithinHalfAStep(const WordCalibrationInput& input, const WordCalibration& c) {
  EXPECT_LE(abs(c.residual) * 2 * Rational(input.refHz), c.stepHz);
}

constexpr std::int32_t kExampleRefHz = 8388608;
constexpr std::int32_t kExampleRefWord = 0x2ABB4D86;  // 716918150
constexpr std::int32_t kPublishedWord = 0x2ABB5046;   // 716918854

struct FrequencyCase {
  std::int32_t refHz;
  std::int32_t refWord;
  std::int32_t wordRun;
  std::string measured;  // plain digits and a point, for the oracle
};

TEST(WordCalibration, FrequenciesAgainstTheOracle) {
  const FrequencyCase cases[] = {
      {kExampleRefHz, kExampleRefWord, kExampleRefWord, "8388599.7626"},
      {kExampleRefHz, kExampleRefWord, kExampleRefWord, "8388607.9918"},
      {kExampleRefHz, kExampleRefWord, kExampleRefWord, "8388608.0000001"},
      {kExampleRefHz, kExampleRefWord, kExampleRefWord, "8388608"},
      {kExampleRefHz, kExampleRefWord, kPublishedWord, "8388608"},
      {kExampleRefHz, kExampleRefWord, 0x32F0AA49, "10000000.0123"},
      {10000000, 854633033, 854633033, "9999999.9876543210987654321098765432109"},
      {10000000, 854633033, 854633033, "10000000.000000000000000000000000000001"},
      {20000000, 2000000000, 1999999000, "19999990.004"},
      // Exact ties: the quotient is q + 1/2, and the even neighbour wins.
      {2000000001, 1000000000, 1000000000, "2000000000"},  // 1000000000.5 -> 1000000000
      {1999999999, 999999999, 999999999, "1999999998"},    // 999999999.5 -> 1000000000
  };
  for (const FrequencyCase& c : cases) {
    SCOPED_TRACE(c.measured);
    const WordCalibrationInput input{c.refHz, c.refWord, c.wordRun, measurementOf(c.measured)};
    const WordCalibration calibration = calibrated(input);
    EXPECT_EQ(static_cast<std::uint64_t>(calibration.newWord),
              oracleForFrequency(c.refHz, c.wordRun, c.measured));
    EXPECT_FALSE(calibration.beyondGuard);
    expectWithinHalfAStep(input, calibration);
  }
}

TEST(WordCalibration, TiesGoToTheEvenWord) {
  const WordCalibrationInput down{2000000001, 1000000000, 1000000000, measurementOf("2000000000")};
  EXPECT_EQ(calibrated(down).newWord, 1000000000);
  const WordCalibrationInput up{1999999999, 999999999, 999999999, measurementOf("1999999998")};
  EXPECT_EQ(calibrated(up).newWord, 1000000000);
}

struct FractionCase {
  std::string text;
  std::int64_t yNumerator;
  std::uint64_t yDenominator;
};

TEST(WordCalibration, FractionalErrorsAndDriftsAgainstTheOracle) {
  const FractionCase cases[] = {
      {"-1.2e-10", -12, 100000000000},
      {"-0.12ppb", -12, 100000000000},
      {"0.12ppb", 12, 100000000000},
      {"3ppt", 3, 1000000000000},
      {"-0.9ppm", -9, 10000000},
      {"450ns/3600s", 450, 3600000000000},
      {"-450ns/3600s", -450, 3600000000000},
      {"1.5us/1h", 15, 36000000000},
  };
  for (const std::int32_t wordRun : {kExampleRefWord, kPublishedWord}) {
    for (const FractionCase& c : cases) {
      SCOPED_TRACE(c.text);
      const WordCalibrationInput input{kExampleRefHz, kExampleRefWord, wordRun,
                                       measurementOf(c.text)};
      const WordCalibration calibration = calibrated(input);
      // Whatever word ran, the error is relative to what the setup file says
      // it gives, so the new word depends on the error alone.
      EXPECT_EQ(static_cast<std::uint64_t>(calibration.newWord),
                oracleForFraction(kExampleRefWord, c.yNumerator, c.yDenominator));
      expectWithinHalfAStep(input, calibration);
    }
  }
}

TEST(WordCalibration, OutputAheadMeansALowerWord) {
  const WordCalibrationInput ahead{kExampleRefHz, kExampleRefWord, kExampleRefWord,
                                   measurementOf("4500ns/3600s")};
  const WordCalibrationInput behind{kExampleRefHz, kExampleRefWord, kExampleRefWord,
                                    measurementOf("-4500ns/3600s")};
  EXPECT_GT(calibrated(ahead).error, Rational(0));
  EXPECT_LT(calibrated(ahead).newWord, kExampleRefWord);
  EXPECT_LT(calibrated(behind).error, Rational(0));
  EXPECT_GT(calibrated(behind).newWord, kExampleRefWord);
}

// Measurements within ±0.95e-6 of what the setup file says, written with 9
// to 40 significant digits; the text is made with doubles, the check is exact.
TEST(WordCalibration, RandomMeasurementsAgainstTheOracle) {
  std::mt19937_64 random(1717);
  std::uniform_real_distribution<double> within(-0.95e-6, 0.95e-6);
  for (int i = 0; i < 300; ++i) {
    const auto refHz = static_cast<std::int32_t>(1000000 + random() % 20000000);
    const auto refWord = static_cast<std::int32_t>(refHz * (10 + random() % 90) + random() % 1000);
    const std::int32_t wordRun =
        random() % 2 == 0 ? refWord : refWord + static_cast<std::int32_t>(random() % 20000) - 10000;
    const double expected = static_cast<double>(wordRun) * refHz / refWord;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(2 + random() % 8),
                  expected * (1 + within(random)));
    std::string measured = text;
    while (measured.size() < 41 && random() % 4 != 0)
      measured += static_cast<char>('0' + random() % 10);
    SCOPED_TRACE(measured + " " + std::to_string(refHz) + " " + std::to_string(refWord) + " " +
                 std::to_string(wordRun));
    const WordCalibrationInput input{refHz, refWord, wordRun, measurementOf(measured)};
    const WordCalibration calibration = calibrated(input);
    EXPECT_EQ(static_cast<std::uint64_t>(calibration.newWord),
              oracleForFrequency(refHz, wordRun, measured));
    EXPECT_FALSE(calibration.beyondGuard);
    expectWithinHalfAStep(input, calibration);
  }
}

// The word 2ABB5046 producing 8388608 Hz means a clock of 50,255,055.8099 Hz,
// by f = word × R / 2^32.
TEST(WordCalibration, PublishedExample) {
  const WordCalibrationInput input{kExampleRefHz, kExampleRefWord, kPublishedWord,
                                   measurementOf("8388608")};
  const WordCalibration calibration = calibrated(input);
  EXPECT_EQ(fixedText(calibration.clockHz, 4), "50255055.8099");
  EXPECT_EQ(calibration.newWord, kPublishedWord);
  EXPECT_EQ(unitFrequencyCentihertz(kPublishedWord, "50255055.8099"), 838860800u);

  // The same unit measured while it ran the example file's word.
  const WordCalibrationInput atExample{kExampleRefHz, kExampleRefWord, kExampleRefWord,
                                       measurementOf("8388599.7626")};
  EXPECT_EQ(calibrated(atExample).newWord, kPublishedWord);
  EXPECT_EQ(fixedText(calibrated(atExample).clockHz, 2), "50255055.81");
}

TEST(WordCalibration, GuardAtOnePartIn10To6) {
  struct Case {
    std::string measured;
    bool beyond;
  };
  // The setup file says 10000000 Hz at 1000000000, and that word ran.
  const Case cases[] = {
      {"10000010", false},     {"10000010.000001", true}, {"9999990", false},
      {"9999989.99999", true}, {"1ppm", false},           {"1.000001ppm", true},
      {"-1000ppb", false},     {"-1000.001ppb", true},    {"3600us/3600s", false},
      {"3601us/3600s", true},  {"10000100", true},        {"8388608", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    const WordCalibrationInput input{10000000, 1000000000, 1000000000, measurementOf(c.measured)};
    EXPECT_EQ(calibrated(input).beyondGuard, c.beyond);
  }
}

TEST(WordCalibration, WordsThatDoNotFitAndSettingsThatCannotBeCalibrated) {
  struct Case {
    std::int32_t refHz;
    std::int32_t refWord;
    std::int32_t wordRun;
    const char* measured;
    const char* error;
  };
  const Case cases[] = {
      {21000000, 0x7FFFFFFF, 0x7FFFFFFF, "20999999", "beyond the unit's word"},
      {1000, 65536, 65536, "1000.02", "read back as a negative 16-bit value"},
      {0, kExampleRefWord, kExampleRefWord, "8388608", "line 2"},
      {-8388608, kExampleRefWord, kExampleRefWord, "8388608", "line 2"},
      {kExampleRefHz, 0, kExampleRefWord, "8388608", "line 3"},
      {kExampleRefHz, -5, kExampleRefWord, "8388608", "line 3"},
      {kExampleRefHz, kExampleRefWord, 0, "8388608", "word run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const WordCalibrationResult result =
        calibrateWord({c.refHz, c.refWord, c.wordRun, measurementOf(c.measured)});
    EXPECT_FALSE(result.calibration.has_value());
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
}

TEST(WordCalibration, ReportShowsTheFigures) {
  const WordCalibrationInput input{kExampleRefHz, kExampleRefWord, kExampleRefWord,
                                   measurementOf("8388599.7626")};
  const std::string report = wordCalibrationReport(input, calibrated(input));
  for (const std::string expected : {
           "setup file:       8388608 Hz at the word 2ABB4D86 (716918150)\n",
           "word run:         2ABB4D86 (716918150), 8388608.000000 Hz by the setup file\n",
           "measured:         8388599.7626 Hz, 8388599.762600 Hz\n",
           "error:            -981.9746 ppb, -8.237400 Hz (the output is low)\n",
           "unit's clock:     50255055.810207 Hz (measured x 2^32 / word run)\n",
           "old word:         2ABB4D86 (716918150)\n",
           "new word:         2ABB5046 (716918854), +704 counts\n",
           "word step:        1 count = 0.011701 Hz = 1.3949 ppb\n",
           "residual error:   +0.0054 ppb, +0.000046 Hz with the new word\n",
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected << "in\n" << report;
  }
}

}  // namespace
}  // namespace kova
