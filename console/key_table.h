#pragma once

// The terminal key sequences the decoder knows and the PC keystrokes they
// stand for. The sequences are one table of data (key_table.cpp); rows may be
// templates in which '_' stands for the xterm modifier parameter 2-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace kova {

// Modifier bits; the xterm parameter is one more than their sum
// (2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Ctrl+Shift, 7 Ctrl+Alt, 8 all three).
enum KeyModifier : std::uint8_t { kNoModifier = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

// The keys without a character code that arrive as sequences.
// clang-format off
enum class PcKey : std::uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel,
  kBackTab,  // Shift-Tab
};
// clang-format on

// One row of the table as written.
struct KeySequence {
  std::string_view bytes;  // '_' is replaced by the modifier parameter 2-8
  PcKey key;
  std::uint8_t modifiers = kNoModifier;  // held by the form itself (rxvt's $ ^ @ forms)
};

// One sequence with its template expanded.
struct ExpandedSequence {
  std::string bytes;
  PcKey key;
  std::uint8_t modifiers;
};

// Every sequence of the table with templates expanded, sorted by bytes.
const std::vector<ExpandedSequence>& expandedKeySequences();

// The PC keystroke of `key` with `modifiers` held: "\0" + the scan code of the
// standard PC keyboard encoding, where Alt wins over Ctrl and Ctrl over Shift.
// F1-F12 carry their functionKey whatever the modifiers.
KeyEvent pcKeyEvent(PcKey key, std::uint8_t modifiers);
// A byte that arrives on its own, below 0x80 and not ESC: its character
// (0x7F Backspace gives 8, NUL gives Ctrl-2's "\0\3").
KeyEvent byteKeyEvent(unsigned char byte);
// ESC followed by `byte`: Alt with that key, if the PC has a code for it.
std::optional<KeyEvent> altKeyEvent(unsigned char byte);

}  // namespace kova
