// Fuzz target for the measurement of --calibrate and the exact arithmetic
// under it. Properties:
// - parseMeasurement of any bytes gives a measurement or a message, never
//   both, never neither; a frequency is above 0 and a fractional error above
//   -1.
// - A decimal text read without error reads back to the same value from its
//   fixed-point text with 100 decimals, which holds every digit it can have.
// - The word calibration of the example setup file under any measurement
//   either refuses it with a message or leaves at most half a word step.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "unit/word_calibration.h"
#include "numtext/decimal_text.h"
#include "numtext/measurement_text.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const kova::DecimalScan scan = kova::scanDecimalText(text);
  check(scan.length <= text.size());
  if (scan.error == kova::DecimalTextError::kNone) {
    check(scan.value.isValid());
    const kova::DecimalScan again = kova::parseDecimalText(kova::fixedText(scan.value, 100));
    check(again.error == kova::DecimalTextError::kNone && again.value == scan.value);
  }

  const kova::MeasurementRead read = kova::parseMeasurement(text);
  check(read.measurement.has_value() == read.error.empty());
  if (!read.measurement) return 0;
  const kova::Measurement& m = *read.measurement;
  check(m.value.isValid());
  if (m.kind == kova::Measurement::Kind::kFrequency) {
    check(m.value > kova::Rational(0));
  } else {
    check(m.value > kova::Rational(-1));
  }

  const kova::WordCalibrationInput input{8388608, 0x2ABB4D86, 0x2ABB4D86, m};
  const kova::WordCalibrationResult result = kova::calibrateWord(input);
  check(result.calibration.has_value() == result.error.empty());
  if (result.calibration) {
    const kova::WordCalibration& c = *result.calibration;
    check(abs(c.residual) * 2 * kova::Rational(input.refHz) <= c.stepHz);
  }
  return 0;
}
