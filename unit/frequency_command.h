#pragma once

// The text of the command that sets the unit's frequency: "F=" and the
// tuning word as exactly eight upper-case hexadecimal digits (eightHexDigits).
// The serial link adds the carriage return; the hex box on the screen shows
// the same text.

#include <string_view>

#include "numtext/hex.h"

namespace kova {

inline constexpr std::string_view kCommandPrefix = "F=";

}  // namespace kova
