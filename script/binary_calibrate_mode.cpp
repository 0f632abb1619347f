// --binary --calibrate MEASURED: the new offset of a 10 MHz binary unit,
// shown first and sent only with --apply.

#include <optional>
#include <string>

#include "numtext/hex.h"
#include "script/binary_steps.h"
#include "script/calibration_steps.h"
#include "script/mode_run.h"
#include "script/modes.h"
#include "unit/binary_offset.h"
#include "unit/calibration_text.h"
#include "unit/offset_calibration.h"
#include "unit/offset_order.h"

namespace kova {
namespace {

// The NAME=value lines of the computation, for eval.
std::string calibrationFigures(const OffsetCalibrationInput& input, const OffsetCalibration& c) {
  // c.error is a plain ratio, so it is multiplied by 10^9 to read in parts per billion: 0.0000005
  // comes out as 500.
  std::string lines = "held_offset=" + std::to_string(input.current) + "\n";
  lines += "error_ppb=" + fixedText(c.error * Rational::powerOfTen(9), 4) + "\n";
  lines += "change=" + std::to_string(c.change) + "\n";
  lines += "new_offset=" + std::to_string(c.newOffset) + "\n";
  lines += "new_offset_hex=" + eightHexDigits(c.newOffset) + "\n";
  return lines;
}

}  // namespace

// Reads the held offset, computes the new one from it and the measurement, and goes on to send
// only with --apply. A refusal or a failed step returns before the next step begins.
int runBinaryCalibrate(const Options& options, const ScriptEnvironment& environment) {
  ModeRun run(options, environment);
  // Usage errors first: nothing is opened for a measurement that is no good.
  const std::optional<Measurement> measurement =
      measurementOrUsage(options.calibrateText, environment);
  if (!measurement) return kExitUsage;
  const std::optional<OffsetScale> scale = binaryScale(options, environment);
  if (!scale) return kExitUsage;

  return run.stopping([&]() -> int {
    SerialLink& link = run.openBinary();
    // A default OffsetOrder is a read. It has to come first, because the offset now held is an
    // input to the calculation.
    const OffsetOutcome held = carryOut(link, OffsetOrder{}, run.port(), kReplyTime);
    if (!held.offset) return run.fail(held);

    const OffsetCalibrationInput input{*held.offset, *scale, *measurement};
    const OffsetCalibrationResult result = calibrateOffset(input);
    if (!result.calibration) return run.refuse(calibrationMessage(result.error));
    const OffsetCalibration& c = *result.calibration;
    // Written ahead of the guard test, so a refused offset still comes with the figures that led
    // to it.
    environment.writeErr("kova4: calibration of the unit's offset:\n" +
                         offsetCalibrationReport(input, c));
    // The test does not depend on --apply, so a trial run is refused as well. In the message,
    // counts times perCount give a relative offset, and times nominalHz that becomes hertz, the
    // unit of the limit.
    if (c.beyondGuard && !options.force) {
      return run.refuse(calibrationMessage(
          "the new offset " + std::to_string(c.newOffset) + " is " +
          signedHertzText(Rational(c.newOffset) * scale->perCount * scale->nominalHz) +
          " at the nominal output, beyond +-" + std::string(kOffsetGuardHz) +
          " Hz (--force allows it); nothing sent"));
    }
    std::string lines = calibrationFigures(input, c);
    if (!options.apply) {
      link.close();
      environment.writeErr(
          "kova4: nothing sent; --apply sets the new offset (with --save it is also stored)\n");
      return run.print(lines + "applied=no\n");
    }

    // --save turns the set into a store; the offset read above goes along with the order.
    const OffsetOrder apply{options.save ? OffsetOrder::Kind::kStore : OffsetOrder::Kind::kSet,
                            c.newOffset, input.current};
    const OffsetOutcome applied = carryOut(link, apply, run.port(), kReplyTime);
    // On failure the lines collected so far are dropped, so standard output does not get figures
    // without their applied= line.
    if (!applied.offset) return run.fail(applied);
    lines += "applied=yes\n" + offsetFigures(c.newOffset, *scale);
    if (options.save) lines += "saved=eeprom\n";
    return run.print(lines);
  });
}

}  // namespace kova
