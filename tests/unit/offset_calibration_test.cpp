// The calibration of a binary unit's offset: measurements in each form
// through the exact arithmetic, each change checked against a quotient found
// in the big-integer oracle with products only; ties, the ±0.5 Hz guard, the
// 32-bit ends, and the explanation.

#include "unit/offset_calibration.h"

#include <gtest/gtest.h>

#include <string>

#include "numtext/decimal_text.h"
#include "support/big_uint.h"
#include "support/oracles.h"

namespace kova {
namespace {

using test::BigUint;
using test::nearestQuotient;

Rational exact(std::string_view text) {
  const DecimalScan scan = parseDecimalText(text);
  EXPECT_EQ(scan.error, DecimalTextError::kNone) << text;
  return scan.value;
}

Measurement measurementOf(std::string_view text) {
  const MeasurementRead read = parseMeasurement(text);
  EXPECT_TRUE(read.measurement.has_value()) << text << ": " << read.error;
  return read.measurement.value_or(Measurement{});
}

OffsetCalibrationInput inputFor(std::int32_t current, std::string_view measured) {
  return OffsetCalibrationInput{current, OffsetScale{exact("6.8e-13"), Rational(10000000)},
                                measurementOf(measured)};
}

OffsetCalibration calibrated(const OffsetCalibrationInput& input) {
  const OffsetCalibrationResult result = calibrateOffset(input);
  EXPECT_TRUE(result.calibration.has_value()) << result.error;
  return result.calibration.value_or(OffsetCalibration{});
}

struct Case {
  std::int32_t current;
  std::string measured;
  // |y| / scale = yNumerator / yDenominator / (68 / 10^14), and the sign of y.
  std::uint64_t yNumerator;
  std::uint64_t yDenominator;
  bool high;
};

TEST(OffsetCalibration, ChangesAgainstTheOracle) {
  const Case cases[] = {
      // 10 MHz nominal: y = (measured - 10^7) / 10^7.
      {-330, "10000000.0012", 12, 100000000000, true},
      {-330, "9999999.9988", 12, 100000000000, false},
      {0, "10000000.000001", 1, 10000000000000, true},
      {1000, "9999999.99", 1, 1000000000, false},
      {-190, "1.0000000000123e7", 123, 10000000000000, true},
      {0, "-0.12ppb", 12, 100000000000, false},
      {0, "-1.2e-10", 12, 100000000000, false},
      {5, "45ppt", 45, 1000000000000, true},
      {-330, "450ns/3600s", 450, 3600000000000, true},
      {-330, "-450ns/3600s", 450, 3600000000000, false},
      // Ties: y / scale = 2.5 and 3.5 counts.
      {0, "1.7e-12", 17, 10000000000000, true},
      {0, "-2.38e-12", 238, 100000000000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    const OffsetCalibrationInput input = inputFor(c.current, c.measured);
    const OffsetCalibration calibration = calibrated(input);
    // counts = round(|y| / scale) = round(yNumerator × 10^14 / (yDenominator × 68)).
    const auto counts =
        static_cast<std::int64_t>(nearestQuotient(BigUint(c.yNumerator) * BigUint::powerOfTen(14),
                                                  BigUint(c.yDenominator) * BigUint(68), 40));
    EXPECT_EQ(calibration.change, c.high ? -counts : counts);
    EXPECT_EQ(calibration.newOffset, c.current + calibration.change);
    // What is left is at most half a count.
    EXPECT_LE(abs(calibration.residual) * 2, input.scale.perCount);
    EXPECT_FALSE(calibration.beyondGuard);
  }
}

TEST(OffsetCalibration, TiesGoToTheEvenCount) {
  EXPECT_EQ(calibrated(inputFor(0, "1.7e-12")).change, -2);   // 2.5 counts
  EXPECT_EQ(calibrated(inputFor(0, "2.38e-12")).change, -4);  // 3.5 counts
  EXPECT_EQ(calibrated(inputFor(0, "-2.38e-12")).change, 4);
}

TEST(OffsetCalibration, OtherNominalAndScale) {
  // 5 MHz at 1e-12 per count: 5000000.00005 Hz is 1e-11 high, 10 counts.
  const OffsetCalibrationInput input{100, OffsetScale{exact("1e-12"), Rational(5000000)},
                                     measurementOf("5000000.00005")};
  EXPECT_EQ(calibrated(input).newOffset, 90);
}

TEST(OffsetCalibration, GuardAtHalfAHertz) {
  // 0.5 Hz at 10 MHz is 5e-8, 73529.41 counts of 6.8e-13: 73529 is inside
  // (0.49999720 Hz) and 73530 outside (0.50000400 Hz).
  struct GuardCase {
    std::int32_t current;
    std::string measured;
    bool beyond;
  };
  const GuardCase cases[] = {
      {0, "-0.049999720ppm", false},  // -> 73529
      {0, "-0.0500004ppm", true},     // -> 73530
      {73529, "10000000", false},    {-73529, "10000000", false},
      {-73530, "10000000", true},    {72500, "9999999.99", true},  // 1e-9 low: 1471 counts more
      {0, "10000001", true},                                       // 1e-7 high: 147059 counts
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.measured);
    EXPECT_EQ(calibrated(inputFor(c.current, c.measured)).beyondGuard, c.beyond);
  }
}

TEST(OffsetCalibration, BeyondThe32BitOffset) {
  const OffsetCalibrationResult far = calibrateOffset(inputFor(0, "0.01"));
  EXPECT_FALSE(far.calibration.has_value());
  EXPECT_NE(far.error.find("32-bit offset"), std::string::npos) << far.error;
  const OffsetCalibrationResult edge =
      calibrateOffset(inputFor(std::numeric_limits<std::int32_t>::min(), "10000000.0001"));
  EXPECT_FALSE(edge.calibration.has_value());
  EXPECT_NE(edge.error.find("-2147483663"), std::string::npos) << edge.error;

  OffsetCalibrationInput zeroScale = inputFor(0, "10000000");
  zeroScale.scale.perCount = Rational(0);
  EXPECT_FALSE(calibrateOffset(zeroScale).calibration.has_value());
  OffsetCalibrationInput zeroNominal = inputFor(0, "10000000");
  zeroNominal.scale.nominalHz = Rational(0);
  EXPECT_FALSE(calibrateOffset(zeroNominal).calibration.has_value());
}

TEST(OffsetCalibration, ReportShowsTheFigures) {
  const OffsetCalibrationInput input = inputFor(-330, "10000000.0012");
  const std::string report = offsetCalibrationReport(input, calibrated(input));
  for (const std::string expected : {
           "offset held:      -330 (FFFFFEB6): -0.002244 Hz, -0.2244 ppb\n",
           "measured:         10000000.0012 Hz, 10000000.001200 Hz\n",
           "error:            +0.1200 ppb, +0.001200 Hz from 10000000.000000 Hz (the output is "
           "high)\n",
           "change:           -176 counts\n",
           "new offset:       -506 (FFFFFE06): -0.003441 Hz, -0.3441 ppb\n",
           "offset step:      1 count = 0.000007 Hz = 0.0007 ppb\n",
           "residual error:   +0.0003 ppb, +0.000003 Hz with the new offset\n",
       }) {
    EXPECT_NE(report.find(expected), std::string::npos) << expected << "in\n" << report;
  }
}

}  // namespace
}  // namespace kova
