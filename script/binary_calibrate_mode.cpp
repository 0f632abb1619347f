// --binary --calibrate MEASURED: the new offset of a 10 MHz binary unit,
// shown first and sent only with --apply.

#include <optional>
#include <string>

#include "numtext/hex.h"
#include "unit/binary_exchange.h"
#include "script/binary_steps.h"
#include "unit/binary_offset.h"
#include "script/modes.h"
#include "script/calibration_steps.h"
#include "script/closed_output.h"
#include "unit/offset_calibration.h"
#include "script/script_steps.h"
#include "unit/calibration_text.h"
#include "unit/binary_frame.h"
#include "unit/frequency_command.h"

namespace kova {
namespace {

// The NAME=value lines of the computation, for eval.
std::string calibrationFigures(const OffsetCalibrationInput& input, const OffsetCalibration& c) {
  std::string lines = "held_offset=" + std::to_string(input.current) + "\n";
  lines += "error_ppb=" + fixedText(c.error * Rational::powerOfTen(9), 4) + "\n";
  lines += "change=" + std::to_string(c.change) + "\n";
  lines += "new_offset=" + std::to_string(c.newOffset) + "\n";
  lines += "new_offset_hex=" + eightHexDigits(c.newOffset) + "\n";
  return lines;
}

}  // namespace

int runBinaryCalibrate(const Options& options, const ScriptEnvironment& environment) {
  // Usage errors first: nothing is opened for a measurement that is no good.
  const std::optional<Measurement> measurement =
      measurementOrUsage(options.calibrateText, environment);
  if (!measurement) return kExitUsage;
  const std::optional<OffsetScale> scale = binaryScale(options, environment);
  if (!scale) return kExitUsage;

  return runStopping(environment.writeErr, [&]() -> int {
    SerialLink link(environment.table, environment.checkBreak, environment.platform);
    const std::string port = openBinaryPort(link, options, environment);
    const OffsetReading held = readOffset(link, kReplyTime);
    if (!held.offset) {
      link.close();
      environment.writeErr(offsetFailureMessage(held, kReplyTime, port));
      return kExitStop;
    }

    const OffsetCalibrationInput input{*held.offset, *scale, *measurement};
    const OffsetCalibrationResult result = calibrateOffset(input);
    if (!result.calibration) {
      link.close();
      environment.writeErr(calibrationMessage(result.error));
      return kExitUsage;
    }
    const OffsetCalibration& c = *result.calibration;
    environment.writeErr("kova4: calibration of the unit's offset:\n" +
                         offsetCalibrationReport(input, c));
    if (c.beyondGuard && !options.force) {
      link.close();
      environment.writeErr(calibrationMessage(
          "the new offset " + std::to_string(c.newOffset) + " is " +
          signedHertzText(Rational(c.newOffset) * scale->perCount * scale->nominalHz) +
          " at the nominal output, beyond +-" + std::string(kOffsetGuardHz) +
          " Hz (--force allows it); nothing sent"));
      return kExitUsage;
    }
    std::string lines = calibrationFigures(input, c);
    if (!options.apply) {
      link.close();
      environment.writeErr(
          "kova4: nothing sent; --apply sets the new offset (with --save it is also stored)\n");
      return writeProduct(environment, lines + "applied=no\n", outputProduct(options).product);
    }

    if (options.save) {
      const StoreConfirmation store = storeConfirmed(link, c.newOffset, input.current, kReplyTime);
      link.close();
      if (store.end != StoreEnd::kConfirmed) {
        if (store.stop) environment.writeErr(stopMessage(*store.stop));
        environment.writeErr(storeFailureMessage(store, kReplyTime, port));
        return kExitStop;
      }
    } else {
      const std::optional<OffsetStep> set = setOrSay(link, c.newOffset, port, environment.writeErr);
      link.close();
      if (!set) return kExitStop;
      if (!set->readBackMatches()) {
        environment.writeErr(setFailureMessage(*set, kReplyTime, port));
        return kExitStop;
      }
    }
    lines += "applied=yes\n" + offsetFigures(c.newOffset, *scale);
    if (options.save) lines += "saved=eeprom\n";
    return writeProduct(environment, lines, outputProduct(options).product);
  });
}

}  // namespace kova
