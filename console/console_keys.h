#pragma once

// A Windows console key event as the program's keystrokes, straight from
// its fields by a table: the virtual key of a key without a character gives
// its PC scan code with the modifiers held, a character its code page 437
// code, Alt with a key that key's Alt code. There is no escape sequence and
// no waiting: ESC is the Esc key at once, and ESC typed before "[" "A" stays
// three keys. Plain data and code, so it is tested on every platform.

#include <cstdint>
#include <vector>

#include "console/key_event.h"

namespace kova {

// The fields of a KEY_EVENT_RECORD, with the Windows values.
struct ConsoleKey {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;  // UTF-16 code unit, 0 for none
  std::uint32_t controlState = 0;
};

namespace console_key {
// dwControlKeyState bits.
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
// Virtual-key codes.
inline constexpr std::uint16_t kCancel = 0x03, kBack = 0x08, kTab = 0x09, kReturn = 0x0D,
                               kShiftKey = 0x10, kControl = 0x11, kMenu = 0x12, kEscape = 0x1B,
                               kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25,
                               kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D,
                               kDelete = 0x2E, kF1 = 0x70, kF12 = 0x7B;
}  // namespace console_key

// Appends the keystrokes of `key` to `out`: none for a release (but Alt's
// that ends an Alt-and-keypad character) or a key that gives nothing (a
// modifier alone, Ctrl-Break, which comes as a console event), and
// repeatCount of them for a held key. `pendingHigh` carries the first half
// of a surrogate pair from one event to the next.
void appendConsoleKeys(const ConsoleKey& key, char16_t& pendingHigh, std::vector<KeyEvent>& out);

}  // namespace kova
