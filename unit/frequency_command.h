#pragma once

// The text of the command that sets the unit's frequency: "F=" and the
// tuning word as exactly eight upper-case hexadecimal digits. The serial link
// adds the carriage return; the hex box on the screen shows the same text.

#include <cstdint>
#include <string>
#include <string_view>

namespace kova {

inline constexpr std::string_view kCommandPrefix = "F=";

// The word's two's-complement pattern as exactly eight upper-case hex
// digits, zeros in front.
std::string eightHexDigits(std::int32_t word);

}  // namespace kova
