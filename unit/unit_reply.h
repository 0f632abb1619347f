#pragma once

// The unit's answers to the status command "S", and its "OK" to a frequency
// command and to the save command "E", read as units send them. A reply is
// lines, each ended by CR, LF or CR LF; spaces, tabs and NULs around a
// line's fields do not count, nor do empty lines. Lines before the answer
// (the unit's echo of the command, power-up noise) are passed over, and
// whatever follows the final "OK" is never read. A line beginning with
// "ERR" is the unit refusing the command.
//
// The status line is "R=<hertz>Hz F=<16 hexadecimal digits>" (the "R=" may
// be missing), and an "OK" line follows it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

inline constexpr std::string_view kStatusCommand = "S";
inline constexpr std::string_view kSaveCommand = "E";

// Whether `bytes` have ended an answer of "OK": an "OK" line, or a refusal.
bool okReplyEnded(std::string_view bytes);
// Whether `bytes` have ended a status reply: a status line and an "OK" line
// after it, or a refusal. (A line with "Hz" and "F=" in it counts as the
// status line here; whether it is a good one parseStatusReply tells.)
bool statusReplyEnded(std::string_view bytes);
// Whether the last line that ended in `bytes` is a refusal ("ERR...").
bool replyRefused(std::string_view bytes);
// Whether the last line that ended in `bytes` is "OK".
bool replyConfirmed(std::string_view bytes);

struct UnitStatus {
  std::string refHzText;         // R as the unit wrote it, in hertz
  std::string fText;             // F: 16 hexadecimal digits, upper case
  std::uint32_t word = 0;        // the first eight digits of F: the unit's frequency word
  std::uint64_t centihertz = 0;  // what the word gives with R: word × R / 2^32

  // The eight digits the setup file's third line takes.
  std::string wordText() const { return fText.substr(0, 8); }
};

// The status in a reply that statusReplyEnded: the last status line before
// the "OK" that follows it. Nothing when there is none, it is refused, the
// line has any other form (R decimal, then "Hz", then "F=" and exactly 16
// hexadecimal digits, blanks between them allowed), or R is beyond what
// the frequency can be computed for (word_frequency.h).
std::optional<UnitStatus> parseStatusReply(std::string_view bytes);

// The status as NAME=value lines, one figure each, for a shell's eval:
// R=, F=, word= and frequency= (in hertz, to the hundredth).
std::string statusFigures(const UnitStatus& status);

}  // namespace kova
