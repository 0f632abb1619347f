#pragma once

// The calibration of a text-protocol unit's setup file. The setup file says
// that the unit gives refHz at refWord; a measurement says what it really
// gave while it ran `wordRun`. The unit's output is word × R / 2^32 for its
// synthesizer clock R, so the word that gives refHz is
//
//   newWord = round(wordRun × refHz / measured)      (nearest, ties to even)
//
// computed exactly from the texts. refHz is line 2 as the program reads it
// (a whole number of hertz), since that is what the corrected file is read
// with.

#include <cstdint>
#include <optional>
#include <string>

#include "numtext/measurement_text.h"
#include "numtext/rational.h"

namespace kova {

// The fractional distance from the setup file's frequency beyond which a
// measurement is taken for a typing error: no rubidium unit is that far off.
// 10^kWordGuardPower.
inline constexpr int kWordGuardPower = -6;

struct WordCalibrationInput {
  std::int32_t refHz = 0;    // line 2 as read
  std::int32_t refWord = 0;  // line 3 as read
  std::int32_t wordRun = 0;  // the word the unit ran while it was measured
  Measurement measurement;
};

struct WordCalibration {
  Rational expectedHz;  // wordRun × refHz / refWord: what the setup file says wordRun gives
  Rational measuredHz;  // the measurement, or expectedHz × (1 + y) for a fractional one
  Rational error;       // y = measuredHz / expectedHz - 1
  Rational clockHz;     // R = measuredHz × 2^32 / wordRun
  std::int32_t newWord = 0;
  Rational stepHz;           // what one word count changes the output by: measuredHz / wordRun
  Rational residual;         // newWord × measuredHz / (wordRun × refHz) - 1
  bool beyondGuard = false;  // |y| > 10^kWordGuardPower
};

struct WordCalibrationResult {
  std::optional<WordCalibration> calibration;  // none: `error` says why
  std::string error;
};

WordCalibrationResult calibrateWord(const WordCalibrationInput& input);

// The explanation for standard error, several lines: the setup file's
// figures, the measurement, the error in ppb and Hz, the old and new words,
// the word step and the residual error.
std::string wordCalibrationReport(const WordCalibrationInput& input,
                                  const WordCalibration& calibration);

}  // namespace kova
