#pragma once

// What --send TEXT means as an entry. The entry line reads a number and
// ignores what follows it, which suits a screen that shows the value at once
// but not a script that sees only the exit status: here the number may be
// followed by a unit, Hz, kHz or MHz (one blank allowed before it, the case
// as written), and by nothing else. A unit moves the decimal point in the
// text, so "10MHz" is the entry "10000000" exactly.

#include <optional>
#include <string>
#include <string_view>

namespace kova {

struct SendEntry {
  std::optional<std::string> entry;  // the entry line's text, without its CR
  std::string error;                 // why TEXT is no entry, when there is none
};

// The entry `text` stands for, or why it is refused: text after the number
// that is no unit, text after a "#" word's hexadecimal digits, or a unit
// after anything but a decimal number. A text whose scan stops (a type mark
// its number does not satisfy, too many hexadecimal digits) is passed on
// whole: the entry's evaluation reports that stop.
SendEntry sendEntry(std::string_view text);

}  // namespace kova
