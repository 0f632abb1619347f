#pragma once

// The calibration of a 10 MHz binary unit's frequency offset. One offset
// count moves the output by `scale` of itself; a measurement says how far
// the output is from the nominal frequency at the offset the unit holds, so
//
//   y = (measured - nominal) / nominal
//   newOffset = current - round(y / scale)     (nearest, ties to even)
//
// computed exactly from the texts.

#include <cstdint>
#include <optional>
#include <string>

#include "unit/binary_offset.h"
#include "numtext/measurement_text.h"
#include "numtext/rational.h"

namespace kova {

struct OffsetCalibrationInput {
  std::int32_t current = 0;  // the offset the unit held while it was measured
  OffsetScale scale;         // --scale and --nominal, both above 0
  Measurement measurement;
};

struct OffsetCalibration {
  Rational measuredHz;      // the measurement, or nominal × (1 + y) for a fractional one
  Rational error;           // y
  std::int64_t change = 0;  // newOffset - current = -round(y / scale)
  std::int32_t newOffset = 0;
  Rational residual;         // y + change × scale: the error left, as far as the scale is right
  bool beyondGuard = false;  // |newOffset × scale × nominal| > kOffsetGuardHz
};

struct OffsetCalibrationResult {
  std::optional<OffsetCalibration> calibration;  // none: `error` says why
  std::string error;
};

OffsetCalibrationResult calibrateOffset(const OffsetCalibrationInput& input);

// The explanation for standard error: the offset held and what it means, the
// measurement and its error, the change, the new offset and what it means,
// the step of one count and the residual error.
std::string offsetCalibrationReport(const OffsetCalibrationInput& input,
                                    const OffsetCalibration& calibration);

}  // namespace kova
