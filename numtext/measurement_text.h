#pragma once

// The measurement a calibration starts from, as the user writes it:
//
//   8388607.9918, 8388607.9918Hz, 10.000000012MHz
//       the output frequency: a number with the unit Hz, kHz or MHz, or a
//       bare number of magnitude 1 or more (read as hertz);
//   -1.2e-10, -0.12ppb, 3ppt, 0.001ppm
//       the fractional frequency error y = (f - f0) / f0 of the output: a
//       bare number of magnitude below 1, or a number with ppm, ppb or ppt;
//   450ns/3600s
//       a phase drift: how far the output's phase moved against the
//       reference's in a time, each a number with a unit (phase ps, ns, us,
//       ms or s; time s, min or h). A positive drift means the output ran
//       ahead of the reference (its cycles came early), so the output is
//       high: y = drift / time, 450 ns in 3600 s giving +1.25e-10. A
//       negative drift means it fell behind, and the output is low.
//
// Blanks may stand between a number and its unit and around the "/". The
// numbers are read exactly (numtext/decimal_text.h).

#include <optional>
#include <string>
#include <string_view>

#include "numtext/rational.h"

namespace kova {

struct Measurement {
  enum class Kind {
    kFrequency,   // `value` is the output frequency in hertz, above zero
    kFractional,  // `value` is y, above -1
  };
  Kind kind = Kind::kFrequency;
  Rational value;
  // How the text was read, for the explanation: "8388607.9918 Hz",
  // "fractional error -1.2e-10", "phase drift 450 ns in 3600 s".
  std::string reading;
};

struct MeasurementRead {
  std::optional<Measurement> measurement;  // none: `error` says why
  std::string error;                       // to follow the quoted text: "has an unknown unit 'pbb'"
};

MeasurementRead parseMeasurement(std::string_view text);

}  // namespace kova
