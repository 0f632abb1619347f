// The measurement forms: frequencies, fractional errors and phase drifts,
// their units, the sign of a drift, and the texts that are refused.

#include "numtext/measurement_text.h"

#include <gtest/gtest.h>

#include <string>

#include "numtext/decimal_text.h"

namespace kova {
namespace {

using Kind = Measurement::Kind;

Rational exact(std::string_view text) {
  // Reading the text straight into a Rational keeps expected values such as -1.2e-10 exact, which
  // a double literal could not. The error check does not end the test, so a bad text is reported
  // and its scan value is still returned.
  const DecimalScan scan = parseDecimalText(text);
  EXPECT_EQ(scan.error, DecimalTextError::kNone) << text;
  return scan.value;
}

struct Case {
  std::string text;
  Kind kind;
  Rational value;  // hertz or y
  // The reading keeps the number as it was typed, 1e7 and not 10000000, and sets one space before
  // the unit. A bare number of magnitude 1 or more gains Hz.
  std::string reading;
};

TEST(Measurement, FormsAndTheirValues) {
  // Units scale exactly: -0.12 ppb is -0.12 * 10^-9 = -1.2e-10, the same value as the bare
  // fraction. A drift divides seconds by seconds: 450 ns in 3600 s is 4.5e-7 / 3600 = 1.25e-10,
  // and 1 h or 60 min must give the same magnitude.
  const Case cases[] = {
      {"8388607.9918", Kind::kFrequency, exact("8388607.9918"), "8388607.9918 Hz"},
      {"8388607.9918Hz", Kind::kFrequency, exact("8388607.9918"), "8388607.9918 Hz"},
      {" 8388607.9918 Hz ", Kind::kFrequency, exact("8388607.9918"), "8388607.9918 Hz"},
      {"10.000000012MHz", Kind::kFrequency, exact("10000000.012"), "10.000000012 MHz"},
      {"10000.000012kHz", Kind::kFrequency, exact("10000000.012"), "10000.000012 kHz"},
      {"1", Kind::kFrequency, Rational(1), "1 Hz"},
      {"1e7", Kind::kFrequency, Rational(10000000), "1e7 Hz"},
      // Below 1 a bare number is a fraction.
      {"-1.2e-10", Kind::kFractional, exact("-1.2e-10"), "fractional error -1.2e-10"},
      {"0.5", Kind::kFractional, Rational::fraction(1, 2), "fractional error 0.5"},
      {"-0.12ppb", Kind::kFractional, exact("-1.2e-10"), "fractional error -0.12 ppb"},
      {"-0.12 ppb", Kind::kFractional, exact("-1.2e-10"), "fractional error -0.12 ppb"},
      {"3ppt", Kind::kFractional, exact("3e-12"), "fractional error 3 ppt"},
      {"0.001ppm", Kind::kFractional, exact("1e-9"), "fractional error 0.001 ppm"},
      {"0ppb", Kind::kFractional, Rational(0), "fractional error 0 ppb"},
      // Ahead of the reference is high: y = drift / time.
      {"450ns/3600s", Kind::kFractional, exact("1.25e-10"), "phase drift 450 ns in 3600 s"},
      {"-450ns/1h", Kind::kFractional, exact("-1.25e-10"), "phase drift -450 ns in 1 h"},
      {"450 ns / 60 min", Kind::kFractional, exact("1.25e-10"), "phase drift 450 ns in 60 min"},
      {"1.5us/86400s", Kind::kFractional, exact("1.5e-6") / 86400, "phase drift 1.5 us in 86400 s"},
      {"20ps/1s", Kind::kFractional, exact("2e-11"), "phase drift 20 ps in 1 s"},
      {"0.3ms/1e4s", Kind::kFractional, exact("3e-8"), "phase drift 0.3 ms in 1e4 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MeasurementRead read = parseMeasurement(c.text);
    // The lines below dereference the optional, so a refused text must end the test here, with the
    // parser's message shown.
    ASSERT_TRUE(read.measurement.has_value()) << read.error;
    EXPECT_EQ(read.measurement->kind, c.kind);
    // The comparison is between exact rationals, without a tolerance; the text with 20 decimals
    // only serves the failure message.
    EXPECT_EQ(read.measurement->value, c.value) << fixedText(read.measurement->value, 20);
    EXPECT_EQ(read.measurement->reading, c.reading);
  }
}

TEST(Measurement, OutputAheadOfTheReferenceIsHigh) {
  const MeasurementRead ahead = parseMeasurement("450ns/3600s");
  const MeasurementRead behind = parseMeasurement("-450ns/3600s");
  // Both must have parsed before their values are read. The checks that follow look at the sign
  // alone, so they hold the convention even if the numbers in the table change.
  ASSERT_TRUE(ahead.measurement && behind.measurement);
  EXPECT_GT(ahead.measurement->value, Rational(0));
  EXPECT_LT(behind.measurement->value, Rational(0));
}

TEST(Measurement, RefusedTexts) {
  struct Refused {
    std::string text;
    // A part of the expected message, not all of it, so a row can give just the words that matter
    // to it.
    std::string error;
  };
  // Some rows sit right at a limit. -1e6ppm is y = -1, an output of exactly 0 Hz. The 41-digit
  // number is one digit over the maximum. The number with 100 nines is 102 bytes long and is
  // quoted only up to its first 80, "1e" and 78 nines. In 450ns/3600s/2 the first slash splits the
  // text, so the second ends up in the time unit.
  const Refused cases[] = {
      {"", "does not start with a number"},
      {"abc", "does not start with a number"},
      {"ppb", "does not start with a number"},
      {"8388607.9918pbb", "has an unknown unit 'pbb'"},
      {"8388607.9918 hz", "has an unknown unit 'hz'"},
      {"8388607,9918", "has an unknown unit ',9918'"},
      {"-1", "is not a frequency above 0 Hz"},
      {"0Hz", "is not a frequency above 0 Hz"},
      {"-5MHz", "is not a frequency above 0 Hz"},
      {"-1e6ppm", "means an output frequency of 0 Hz or below"},
      {"-2s/1s", "means an output frequency of 0 Hz or below"},
      // The text is not repeated when the number is all of it.
      {"1e99", "is out of range (a magnitude from 1e-60 to below 1e60)"},
      {"1e99Hz", "has the number '1e99', which is out of range"},
      {"1e99ns/1s", "has a phase drift that has the number '1e99', which is out of range"},
      {"1e" + std::string(100, '9') + "Hz",
       "has the number '1e" + std::string(78, '9') + "'... (102 bytes), which is out of range"},
      // A bare zero reads as an empty counter reading.
      {"0", "is a bare 0, taken for an empty reading: write 0ppb for no error"},
      {"-0", "is a bare 0"},
      {"0.000", "is a bare 0"},
      {"12345678901234567890123456789012345678901", "has more than 40 significant digits"},
      {"450ns/0s", "has a drift time that is not above 0"},
      {"450ns/-1h", "has a drift time that is not above 0"},
      {"450/3600s", "has the phase unit '' (ps, ns, us, ms or s)"},
      {"450ns/3600", "has the time unit '' (s, min or h)"},
      {"450pc/3600s", "has the phase unit 'pc'"},
      {"450ns/", "has a drift time that does not start with a number"},
      {"/3600s", "has a phase drift that does not start with a number"},
      {"450ns/3600s/2", "has the time unit 's/2'"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    const MeasurementRead read = parseMeasurement(c.text);
    // Unlike in the accepted forms, nothing is dereferenced here, so a failing row does not keep
    // the later ones from running.
    EXPECT_FALSE(read.measurement.has_value());
    EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
  }
}

}  // namespace
}  // namespace kova
