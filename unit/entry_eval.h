#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "unit/frequency_command.h"

namespace kova {

inline constexpr double kUpperLimitHz = 21000000.0;

// The longest entry line kept, as long as a setup file field may be; a
// longer one stops with "Out of string space".
inline constexpr std::size_t kMaxEntryBytes = 32767;

// What one finished entry evaluates to.
struct EntryResult {
  double valueHz = 0.0;
  std::int32_t word = 0;  // the TuningWord; meaningful only when !badValue
  bool badValue = false;
  std::string hexText;    // eight hex digits, or "BAD VALUE!"

  // "F=" + hexText; only for a result that is not badValue.
  std::string frequencyCommand() const { return std::string(kCommandPrefix) + hexText; }
};

// entryLine: every byte the key polls gave, the final CR included.
// Stops with "Overflow" (word out of range, number too large) or "Type mismatch".
EntryResult evaluateEntry(std::string_view entryLine, double wordsPerHz);

// Whether evaluateEntry reads a digit in `entryLine`: false when its value
// would be 0 only because it finds no number (an empty line, blanks, ".",
// "abc", "#" alone). A line whose scan stops (a type mark its number does
// not satisfy, too many hexadecimal digits) counts as one with digits: the
// evaluation reports that stop.
bool entryHasDigit(std::string_view entryLine);

}  // namespace kova
