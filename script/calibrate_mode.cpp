// --calibrate MEASURED for a text-protocol unit: the corrected setup file.

#include <optional>
#include <string>
#include <string_view>

#include "script/modes.h"
#include "script/calibration_steps.h"
#include "script/script_steps.h"
#include "unit/calibration_text.h"
#include "unit/printable_bytes.h"
#include "unit/setup_copy.h"
#include "unit/setup_file.h"
#include "unit/word_calibration.h"

namespace kova {
namespace {

// --word HEX: one to eight hexadecimal digits, the word as it was sent.
std::optional<std::int32_t> wordFromHex(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t word = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    word = word * 16 + static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(word);  // two's complement
}

}  // namespace

int runCalibrate(const Options& options, const ScriptEnvironment& environment) {
  const std::optional<Measurement> measurement =
      measurementOrUsage(options.calibrateText, environment);
  if (!measurement) return kExitUsage;
  std::optional<std::int32_t> wordRun;
  if (options.wordText) {
    wordRun = wordFromHex(*options.wordText);
    if (!wordRun) {
      environment.writeErr("kova4: --word " + quotedArgument(*options.wordText) +
                           " is not one to eight hexadecimal digits (see kova4 --help)\n");
      return kExitUsage;
    }
    // The unit's words are positive: 80000000 and above read as negative.
    if (*wordRun <= 0) {
      environment.writeErr("kova4: --word " + quotedArgument(*options.wordText) +
                           " is out of range: 1 to 7FFFFFFF (see kova4 --help)\n");
      return kExitUsage;
    }
  }
  const std::string fileName = setupFileName(options);

  return runStopping(environment.writeErr, [&] {
    const SetupCopy copy = readSetupCopy(options.setup, environment.setupDirectory);
    if (copy.tooLong) {
      environment.writeErr("kova4: " + fileName + " is longer than " +
                           std::to_string(kSetupCopyLimit) +
                           " bytes; --calibrate copies it whole\n");
      return kExitStop;
    }
    const WordCalibrationInput input{copy.settings.refHz, copy.settings.refWord,
                                     wordRun.value_or(copy.settings.refWord), *measurement};
    const WordCalibrationResult result = calibrateWord(input);
    if (!result.calibration) {
      environment.writeErr(calibrationMessage(result.error));
      return kExitUsage;
    }
    const WordCalibration& c = *result.calibration;
    if (c.beyondGuard && !options.force) {
      environment.writeErr(calibrationMessage(
          quotedArgument(options.calibrateText) + " is " + ppbText(c.error) + " from the " +
          hertzText(c.expectedHz) + " that the word run gives by " + fileName +
          "; more than 1000 ppb (1 part in 10^6) is taken for a typing error: check it, or "
          "give --force"));
      return kExitUsage;
    }
    environment.writeErr("kova4: calibration of " + fileName + ":\n" +
                         wordCalibrationReport(input, c));
    const std::string corrected = correctedSetupText(copy, c.newWord);
    bool whole = true;
    if (environment.writeOutWhole) {
      whole = environment.writeOutWhole(corrected);
    } else {
      environment.writeOut(corrected);
    }
    if (!whole) {
      environment.writeErr(
          "kova4: standard output did not take the whole corrected setup file: "
          "do not use what it holds; " +
          fileName + " is not changed\n");
      return kExitStop;
    }
    environment.writeErr("kova4: the corrected setup file is on standard output; " + fileName +
                         " is not changed\n");
    return kExitDone;
  });
}

}  // namespace kova
