#pragma once

// The setup file as a calibration copies it: read by the program's own field
// rules, with the bytes of its first two values kept as the file has them,
// so the corrected file differs from it only in the third value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "unit/settings.h"

namespace kova {

struct SetupCopy {
  Settings settings;      // what the program reads from the file
  std::string keptLines;  // the bytes before the third value: lines 1 and 2 and their line ends
  bool tooLong = false;   // the file holds more than kSetupCopyLimit bytes; nothing else is set
};

// The most bytes of a setup file that a calibration copies.
inline constexpr std::size_t kSetupCopyLimit = std::size_t{1} << 20;

// The file at `path` (--setup), or else KOVA.SET in `directory`, opened and
// read with every rule and stop of the program's start-up, then closed.
SetupCopy readSetupCopy(const std::optional<std::string>& path, const std::string& directory);

// The same for a setup file whose content is `bytes`, named `name` in the
// stops' details.
SetupCopy setupCopyOf(std::string bytes, const std::string& name = "");

// The corrected setup file: the kept lines, then `word` as eight upper-case
// hex digits and CR LF.
std::string correctedSetupText(const SetupCopy& copy, std::int32_t word);

}  // namespace kova
