#pragma once

// The unit's answers to the status command "S" and the save command "E".
// A reply is lines, each ending in CR (an LF right after a CR is passed
// over), and its last line is "OK". The status reply is one line
// "R=<hertz>Hz F=<16 hexadecimal digits>" before the "OK".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

inline constexpr std::string_view kStatusCommand = "S";
inline constexpr std::string_view kSaveCommand = "E";

// Whether `bytes` end with a whole "OK" line.
bool replyComplete(std::string_view bytes);

struct UnitStatus {
  std::string refHzText;         // R as the unit wrote it, in hertz
  std::string fText;             // F: 16 hexadecimal digits, upper case
  std::uint32_t word = 0;        // the first eight digits of F: the unit's frequency word
  std::uint64_t centihertz = 0;  // what the word gives with R: word × R / 2^32

  // The eight digits the setup file's third line takes.
  std::string wordText() const { return fText.substr(0, 8); }
};

// The status in a whole reply: exactly the status line and the "OK" line,
// with blanks between R and F. Nothing when the reply has any other form,
// or R is beyond what the frequency can be computed for (word_frequency.h).
std::optional<UnitStatus> parseStatusReply(std::string_view bytes);

}  // namespace kova
