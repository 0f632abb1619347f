/*
 * Turns one measurement into a new offset and words the result for a person. calibrateOffset()
 * reduces either kind of measurement to a fractional error, rounds that to whole counts and checks
 * the range at each step; a refusal comes back as an error text without a calibration.
 * offsetCalibrationReport() expects the same input together with the calibration made from it.
 */
#include "unit/offset_calibration.h"

#include <limits>

#include "numtext/hex.h"
#include "unit/calibration_text.h"
#include "numtext/decimal_text.h"
#include "unit/frequency_command.h"

namespace kova {
namespace {

OffsetCalibrationResult failed(std::string error) {
  return OffsetCalibrationResult{std::nullopt, std::move(error)};
}

// "-330 (FFFFFEB6): -0.002247 Hz, -0.2244 ppb".
std::string offsetText(std::int64_t offset, const OffsetCalibrationInput& input) {
  // The cast shows a negative offset as two's complement; it loses nothing, since the report
  // passes only 32-bit offsets.
  const Rational fraction = Rational(offset) * input.scale.perCount;
  return std::to_string(offset) + " (" + eightHexDigits(static_cast<std::int32_t>(offset)) +
         "): " + signedHertzText(fraction * input.scale.nominalHz) + ", " + ppbText(fraction);
}

}  // namespace

OffsetCalibrationResult calibrateOffset(const OffsetCalibrationInput& input) {
  // Both values are divisors further down, so zero has to be refused before any arithmetic.
  if (!(input.scale.nominalHz > Rational(0)))
    return failed("the nominal frequency is not above 0 Hz");
  if (!(input.scale.perCount > Rational(0))) return failed("the scale is not above 0");

  OffsetCalibration c;
  const Measurement& m = input.measurement;
  if (m.kind == Measurement::Kind::kFrequency) {
    c.measuredHz = m.value;
    c.error = (m.value - input.scale.nominalHz) / input.scale.nominalHz;
  } else {
    c.error = m.value;
    c.measuredHz = input.scale.nominalHz * (Rational(1) + m.value);
  }
  // With a scale of 6.8e-13, an error of 2.244e-10 is 330 counts; the change is then -330, and a
  // unit that held 0 gets -330 with no residual.
  const std::optional<std::int64_t> counts = roundToInt64(c.error / input.scale.perCount);
  // The change and the new offset in 64 bits: both operands are far inside.
  if (!counts || *counts > std::numeric_limits<std::int32_t>::max() ||
      *counts < std::numeric_limits<std::int32_t>::min()) {
    return failed("the correction is beyond the unit's 32-bit offset");
  }
  // Negated in 64 bits: a count of -2147483648 passes the check above, but its opposite does not
  // fit 32 bits.
  c.change = -*counts;
  const std::int64_t offset = std::int64_t{input.current} + c.change;
  if (offset > std::numeric_limits<std::int32_t>::max() ||
      offset < std::numeric_limits<std::int32_t>::min()) {
    return failed("the new offset " + std::to_string(offset) +
                  " is beyond the unit's 32-bit offset");
  }
  c.newOffset = static_cast<std::int32_t>(offset);
  // The change opposes the error, so what is left is at most half a count: an error of 2.5 counts
  // rounds to 2, and 0.5 remains.
  c.residual = c.error + Rational(c.change) * input.scale.perCount;
  // Going past the guard is only flagged here; the calibration is still returned, and the caller
  // decides.
  c.beyondGuard = abs(Rational(c.newOffset) * input.scale.perCount * input.scale.nominalHz) >
                  parseDecimalText(kOffsetGuardHz).value;
  // Checked before the calibration is handed out, so that the report never has to word an invalid
  // measured frequency or residual.
  if (!c.residual.isValid() || !c.measuredHz.isValid()) {
    return failed("the measurement is beyond the exact arithmetic's range");
  }
  return OffsetCalibrationResult{c, ""};
}

std::string offsetCalibrationReport(const OffsetCalibrationInput& input,
                                    const OffsetCalibration& c) {
  std::string text;
  const auto line = [&text](std::string_view label, const std::string& value) {
    // Labels may be at most 18 characters: the subtraction is unsigned and would wrap for a longer
    // one.
    text += "  " + std::string(label) + std::string(18 - label.size(), ' ') + value + "\n";
  };
  line("offset held:", offsetText(input.current, input));
  line("measured:", input.measurement.reading + ", " + hertzText(c.measuredHz));
  line("error:", ppbText(c.error) + ", " + signedHertzText(c.measuredHz - input.scale.nominalHz) +
                     " from " + hertzText(input.scale.nominalHz) +
                     (c.error.isZero()       ? ""
                      : c.error.isNegative() ? " (the output is low)"
                                             : " (the output is high)"));
  // std::to_string writes the minus sign itself, so only a plus is added: "+1 count", "-330
  // counts", "0 counts".
  line("change:", (c.change > 0 ? "+" : "") + std::to_string(c.change) +
                      (c.change == 1 || c.change == -1 ? " count" : " counts"));
  line("new offset:", offsetText(c.newOffset, input));
  line("offset step:", "1 count = " + hertzText(input.scale.perCount * input.scale.nominalHz) +
                           " = " + fixedText(input.scale.perCount * Rational::powerOfTen(9), 4) +
                           " ppb");
  line("residual error:", ppbText(c.residual) + ", " +
                              signedHertzText(c.residual * input.scale.nominalHz) +
                              " with the new offset");
  return text;
}

}  // namespace kova
