#include "unit/entry_eval.h"

#include <string>

#include "numtext/ext64.h"
#include "numtext/hex.h"
#include "unit/frequency_command.h"
#include "numtext/round.h"
#include "numtext/scan.h"
#include "stop/fatal_stop.h"

namespace kova {

namespace {

constexpr std::string_view kBadValueText = "BAD VALUE!";

// "#" + hex digits + CR: the text between the "#" and the final character.
std::string_view hexEntryText(std::string_view entryLine) {
  if (entryLine.size() < 2) return {};
  return entryLine.substr(1, entryLine.size() - 2);
}

}  // namespace

EntryResult evaluateEntry(std::string_view entryLine, double wordsPerHz) {
  EntryResult result;
  if (!entryLine.empty() && entryLine.front() == '#') {
    // A raw word: never range-tested, never rejected.
    result.word = hexTextToInt32(hexEntryText(entryLine));
    result.valueHz = result.word;
  } else {
    // The final CR reads as a blank.
    result.valueHz = textToNumber(entryLine);
    if (result.valueHz > kUpperLimitHz) {
      result.badValue = true;
      result.hexText = kBadValueText;
      return result;
    }
    // The product keeps its 64-bit significand up to the rounding to the word.
    result.word = roundToInt32(Ext64::fromDouble(wordsPerHz) * Ext64::fromDouble(result.valueHz));
  }
  result.hexText = eightHexDigits(result.word);
  return result;
}

bool entryHasDigit(std::string_view entryLine) {
  try {
    if (!entryLine.empty() && entryLine.front() == '#') {
      return scanNumber("&H" + std::string(hexEntryText(entryLine))).anyDigit;
    }
    return scanNumber(entryLine).anyDigit;
  } catch (const FatalStop&) {
    return true;
  }
}

}  // namespace kova
