#pragma once

// The scan codes of the PC keys without a character, as a KeyEvent carries
// them after its "\0": the standard PC keyboard encoding (BIOS int 16h,
// extended). The key table (key_table.cpp) holds every key with each
// modifier; these are the codes the screens and the line input act on.

namespace kova::scan_code {

// F1-F10 are kF1 to kF10; with Shift, Ctrl or Alt held they run on from
// kShiftF1 to kAltF10 in rows of ten (Shift-F1 84, Ctrl-F1 94, Alt-F1 104).
inline constexpr int kF1 = 59;
inline constexpr int kF10 = 68;
inline constexpr int kShiftF1 = 84;
inline constexpr int kAltF10 = 113;

// The cursor and editing keys, alone or with Shift.
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPgUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPgDn = 81;
inline constexpr int kIns = 82;
inline constexpr int kDel = 83;

// With Ctrl: a word to the left or right, and the line's end.
inline constexpr int kCtrlLeft = 115;
inline constexpr int kCtrlRight = 116;
inline constexpr int kCtrlEnd = 117;

}  // namespace kova::scan_code
