// --calibrate MEASURED for a text-protocol unit: the corrected setup file.

#include <optional>
#include <string>
#include <string_view>

#include "numtext/hex.h"
#include "script/calibration_steps.h"
#include "script/mode_run.h"
#include "script/modes.h"
#include "script/script_steps.h"
#include "unit/calibration_text.h"
#include "unit/printable_bytes.h"
#include "unit/setup_copy.h"
#include "unit/setup_file.h"
#include "unit/word_calibration.h"

namespace kova {

// Checks the measurement and the word before the setup file is read, then computes the corrected
// word and writes the whole corrected file to standard output. Messages and the report go to
// standard error, so the output can be redirected straight into a new file.
int runCalibrate(const Options& options, const ScriptEnvironment& environment) {
  ModeRun run(options, environment);
  const std::optional<Measurement> measurement =
      measurementOrUsage(options.calibrateText, environment);
  if (!measurement) return kExitUsage;
  // Stays empty without --word; the calculation then takes the word of the setup file as the one
  // the unit ran.
  std::optional<std::int32_t> wordRun;
  if (options.wordText) {
    const std::string word = "--word " + quotedArgument(*options.wordText);
    const std::optional<std::uint32_t> pattern = hexWord(*options.wordText);
    if (!pattern) return run.usage(word + " is not one to eight hexadecimal digits");
    // The unit's words are positive: 80000000 and above read as negative.
    wordRun = static_cast<std::int32_t>(*pattern);  // two's complement
    // Zero is caught here along with the negative readings: FFFFFFFF has become -1 and is refused,
    // while 7FFFFFFF is the largest word kept.
    if (*wordRun <= 0) return run.usage(word + " is out of range: 1 to 7FFFFFFF");
  }
  const std::string fileName = setupFileName(options);

  return run.stopping([&]() -> int {
    const SetupCopy copy = readSetupCopy(options.setup, environment.setupDirectory);
    // Refused before any calculation, since the output has to carry the complete file.
    if (copy.tooLong) {
      return run.fail("kova4: " + fileName + " is longer than " + std::to_string(kSetupCopyLimit) +
                      " bytes; --calibrate copies it whole\n");
    }
    // The word run may differ from the file's own word, so both are passed: the measurement
    // belongs to the word that was running.
    const WordCalibrationInput input{copy.settings.refHz, copy.settings.refWord,
                                     wordRun.value_or(copy.settings.refWord), *measurement};
    const WordCalibrationResult result = calibrateWord(input);
    if (!result.calibration) return run.refuse(calibrationMessage(result.error));
    const WordCalibration& c = *result.calibration;
    // The limit is relative: 1000 ppb of a 10 MHz output is 10 Hz.
    if (c.beyondGuard && !options.force) {
      return run.refuse(calibrationMessage(
          quotedArgument(options.calibrateText) + " is " + ppbText(c.error) + " from the " +
          hertzText(c.expectedHz) + " that the word run gives by " + fileName +
          "; more than 1000 ppb (1 part in 10^6) is taken for a typing error: check it, or "
          "give --force"));
    }
    environment.writeErr("kova4: calibration of " + fileName + ":\n" +
                         wordCalibrationReport(input, c));
    const std::string corrected = correctedSetupText(copy, c.newWord);
    // Stays true when writeOutWhole is not set, because the result of writeOut is not looked at.
    bool whole = true;
    if (environment.writeOutWhole) {
      whole = environment.writeOutWhole(corrected);
    } else {
      environment.writeOut(corrected);
    }
    // A cut-off setup file could be mistaken for a good one, so this ends as a failure, ahead of
    // the closing message that announces the file.
    if (!whole) {
      return run.fail(
          "kova4: standard output did not take the whole corrected setup file: "
          "do not use what it holds; " +
          fileName + " is not changed\n");
    }
    environment.writeErr("kova4: the corrected setup file is on standard output; " + fileName +
                         " is not changed\n");
    return kExitDone;
  });
}

}  // namespace kova
