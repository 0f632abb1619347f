/*
 * Works out the word that brings a unit's output back to the setup file's frequency, and explains
 * the result in text. The calculation turns either kind of measurement into both a frequency and a
 * fractional error, derives the clock, the step and the new word from them, and returns either a
 * full set of figures or one error text. Fractions stay exact until the word is rounded, and the
 * residual then shows what that rounding costs. The report only formats, so it needs the same
 * input the figures were computed from.
 */
#include "unit/word_calibration.h"

#include <limits>

#include "numtext/hex.h"
#include "unit/calibration_text.h"
#include "unit/frequency_command.h"
#include "numtext/scan.h"

namespace kova {
namespace {

// 2^32: the synthesizer's word counts per turn of its phase.
const std::int64_t kWordTurn = std::int64_t{1} << 32;

std::string wordText(std::int64_t word) {
  return eightHexDigits(static_cast<std::int32_t>(word)) + " (" + std::to_string(word) + ")";
}

WordCalibrationResult failed(std::string error) {
  return WordCalibrationResult{std::nullopt, std::move(error)};
}

// Whether line 3 written as `word`'s eight hex digits reads back as `word`:
// a value whose upper 16 bits are zero and bit 15 set reads as a negative
// 16-bit number.
bool readsBack(std::int32_t word) {
  return hexTextToInt32(eightHexDigits(word)) == word;
}

}  // namespace

WordCalibrationResult calibrateWord(const WordCalibrationInput& input) {
  // All three are divisors further down, so zero has to be turned away here as well as negative
  // values.
  if (input.refHz <= 0) return failed("the setup file's frequency (line 2) is not above 0 Hz");
  if (input.refWord <= 0) return failed("the setup file's word (line 3) is not above 0");
  if (input.wordRun <= 0) return failed("the word run is not above 0");

  WordCalibration c;
  // With 10000000 Hz at the word 1000000, a run at 1000001 is expected to give 10000010 Hz.
  c.expectedHz = Rational(input.wordRun) * Rational(input.refHz) / Rational(input.refWord);
  const Measurement& m = input.measurement;
  if (m.kind == Measurement::Kind::kFrequency) {
    c.measuredHz = m.value;
    c.error = m.value / c.expectedHz - 1;
  } else {
    // A fractional measurement is the error itself, so the frequency is derived from it, the
    // reverse of the branch above.
    c.error = m.value;
    c.measuredHz = c.expectedHz * (Rational(1) + m.value);
  }
  c.clockHz = c.measuredHz * Rational(kWordTurn) / Rational(input.wordRun);
  c.stepHz = c.measuredHz / Rational(input.wordRun);
  // Only a flag: the calibration is still completed, and the caller decides what to do about it.
  // An error of exactly 10^-6 is not beyond.
  c.beyondGuard = abs(c.error) > Rational::powerOfTen(kWordGuardPower);

  // For 10000000 Hz, a run at 1000000000 that measured 10000001 Hz gives 999999900.00001, so
  // 999999900. The output was high, so the word goes down.
  const std::optional<std::int64_t> word =
      roundToInt64(Rational(input.wordRun) * Rational(input.refHz) / c.measuredHz);
  if (!word || *word <= 0 || *word > std::numeric_limits<std::int32_t>::max()) {
    return failed("the corrected word is beyond the unit's word (1 to 7FFFFFFF)");
  }
  c.newWord = static_cast<std::int32_t>(*word);
  if (!readsBack(c.newWord)) {
    return failed("the corrected word " + eightHexDigits(c.newWord) +
                  " would read back as a negative 16-bit value from line 3");
  }
  // The error left by rounding to a whole word. In the example above, 999999900 counts of
  // 0.010000001 Hz fall short of 10000000 Hz by one part in 10^14.
  c.residual = Rational(c.newWord) * c.stepHz / Rational(input.refHz) - 1;
  if (!c.residual.isValid() || !c.clockHz.isValid()) {
    return failed("the measurement is beyond the exact arithmetic's range");
  }
  return WordCalibrationResult{c, ""};
}

std::string wordCalibrationReport(const WordCalibrationInput& input, const WordCalibration& c) {
  const std::int64_t change = std::int64_t{c.newWord} - input.refWord;
  std::string text;
  const auto line = [&text](std::string_view label, const std::string& value) {
    // Pads labels to 18 columns. A longer label would make the unsigned subtraction wrap round;
    // the longest now, "residual error:", has 15 characters.
    text += "  " + std::string(label) + std::string(18 - label.size(), ' ') + value + "\n";
  };
  line("setup file:", std::to_string(input.refHz) + " Hz at the word " + wordText(input.refWord));
  line("word run:",
       wordText(input.wordRun) + ", " + hertzText(c.expectedHz) + " by the setup file");
  line("measured:", input.measurement.reading + ", " + hertzText(c.measuredHz));
  line("error:", ppbText(c.error) + ", " + signedHertzText(c.measuredHz - c.expectedHz) +
                     (c.error.isZero()       ? ""
                      : c.error.isNegative() ? " (the output is low)"
                                             : " (the output is high)"));
  line("unit's clock:", hertzText(c.clockHz) + " (measured x 2^32 / word run)");
  line("old word:", wordText(input.refWord));
  // std::to_string writes a minus sign but no plus, so only the plus is added: "+1 count", "-100
  // counts".
  line("new word:", wordText(c.newWord) + ", " +
                        (change == 0 ? std::string("no change")
                                     : (change > 0 ? "+" : "") + std::to_string(change) +
                                           (change == 1 || change == -1 ? " count" : " counts")));
  // The step as a share of the setup frequency, times 10^9: 0.01 Hz at 10 MHz is 1 ppb.
  line("word step:", "1 count = " + hertzText(c.stepHz) + " = " +
                         fixedText(c.stepHz / Rational(input.refHz) * Rational::powerOfTen(9), 4) +
                         " ppb");
  line("residual error:", ppbText(c.residual) + ", " +
                              signedHertzText(c.residual * Rational(input.refHz)) +
                              " with the new word");
  return text;
}

}  // namespace kova
