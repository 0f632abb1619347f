#include "console/key_table.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kova {
namespace {

using enum PcKey;

// clang-format off
constexpr KeySequence kSequences[] = {
    // xterm, and the terminals that follow it (VTE, konsole, tmux, screen).
    // Function keys: SS3 for F1-F4, CSI n ~ for F5-F12, with the modifier
    // parameter as CSI 1;m P and CSI n;m ~.
    {"\x1bOP", kF1}, {"\x1bOQ", kF2}, {"\x1bOR", kF3}, {"\x1bOS", kF4},
    {"\x1b[1;_P", kF1}, {"\x1b[1;_Q", kF2}, {"\x1b[1;_R", kF3}, {"\x1b[1;_S", kF4},
    {"\x1b[15~", kF5}, {"\x1b[17~", kF6}, {"\x1b[18~", kF7}, {"\x1b[19~", kF8},
    {"\x1b[20~", kF9}, {"\x1b[21~", kF10}, {"\x1b[23~", kF11}, {"\x1b[24~", kF12},
    {"\x1b[15;_~", kF5}, {"\x1b[17;_~", kF6}, {"\x1b[18;_~", kF7}, {"\x1b[19;_~", kF8},
    {"\x1b[20;_~", kF9}, {"\x1b[21;_~", kF10}, {"\x1b[23;_~", kF11}, {"\x1b[24;_~", kF12},
    // Older VTE and konsole (SS3 1;m P) and older xterm (SS3 m P).
    {"\x1bO1;_P", kF1}, {"\x1bO1;_Q", kF2}, {"\x1bO1;_R", kF3}, {"\x1bO1;_S", kF4},
    {"\x1bO_P", kF1}, {"\x1bO_Q", kF2}, {"\x1bO_R", kF3}, {"\x1bO_S", kF4},
    // Cursor keys in normal (CSI) and application (SS3) mode, CSI 1;m x modified.
    {"\x1b[A", kUp}, {"\x1b[B", kDown}, {"\x1b[C", kRight}, {"\x1b[D", kLeft},
    {"\x1b[H", kHome}, {"\x1b[F", kEnd},
    {"\x1bOA", kUp}, {"\x1bOB", kDown}, {"\x1bOC", kRight}, {"\x1bOD", kLeft},
    {"\x1bOH", kHome}, {"\x1bOF", kEnd},
    {"\x1b[1;_A", kUp}, {"\x1b[1;_B", kDown}, {"\x1b[1;_C", kRight}, {"\x1b[1;_D", kLeft},
    {"\x1b[1;_H", kHome}, {"\x1b[1;_F", kEnd},
    // Editing keys.
    {"\x1b[2~", kIns}, {"\x1b[3~", kDel}, {"\x1b[5~", kPgUp}, {"\x1b[6~", kPgDn},
    {"\x1b[2;_~", kIns}, {"\x1b[3;_~", kDel}, {"\x1b[5;_~", kPgUp}, {"\x1b[6;_~", kPgDn},
    {"\x1b[Z", kBackTab},

    // VT220 and the terminals that follow it (tmux, screen, the Linux
    // console, xterm's VT220 keyboard): Home and End as Find and Select, and
    // rxvt's F1-F4.
    {"\x1b[1~", kHome}, {"\x1b[4~", kEnd}, {"\x1b[1;_~", kHome}, {"\x1b[4;_~", kEnd},
    {"\x1b[11~", kF1}, {"\x1b[12~", kF2}, {"\x1b[13~", kF3}, {"\x1b[14~", kF4},
    {"\x1b[11;_~", kF1}, {"\x1b[12;_~", kF2}, {"\x1b[13;_~", kF3}, {"\x1b[14;_~", kF4},
    // Shift-F3..F10 as VT220 F13-F20 (rxvt, Linux console). Their Shift-F1 and
    // Shift-F2 send F11 and F12 and cannot be told from those.
    {"\x1b[25~", kF3, kShift}, {"\x1b[26~", kF4, kShift}, {"\x1b[28~", kF5, kShift},
    {"\x1b[29~", kF6, kShift}, {"\x1b[31~", kF7, kShift}, {"\x1b[32~", kF8, kShift},
    {"\x1b[33~", kF9, kShift}, {"\x1b[34~", kF10, kShift},

    // rxvt: Home and End as CSI 7~ / 8~; the final byte tells the modifiers:
    // $ Shift, ^ Ctrl, @ Ctrl+Shift. Alt arrives as an ESC before the sequence.
    {"\x1b[7~", kHome}, {"\x1b[8~", kEnd},
    {"\x1b[2$", kIns, kShift}, {"\x1b[3$", kDel, kShift}, {"\x1b[5$", kPgUp, kShift},
    {"\x1b[6$", kPgDn, kShift}, {"\x1b[7$", kHome, kShift}, {"\x1b[8$", kEnd, kShift},
    {"\x1b[2^", kIns, kCtrl}, {"\x1b[3^", kDel, kCtrl}, {"\x1b[5^", kPgUp, kCtrl},
    {"\x1b[6^", kPgDn, kCtrl}, {"\x1b[7^", kHome, kCtrl}, {"\x1b[8^", kEnd, kCtrl},
    {"\x1b[2@", kIns, kCtrl | kShift}, {"\x1b[3@", kDel, kCtrl | kShift},
    {"\x1b[5@", kPgUp, kCtrl | kShift}, {"\x1b[6@", kPgDn, kCtrl | kShift},
    {"\x1b[7@", kHome, kCtrl | kShift}, {"\x1b[8@", kEnd, kCtrl | kShift},
    {"\x1b[11^", kF1, kCtrl}, {"\x1b[12^", kF2, kCtrl}, {"\x1b[13^", kF3, kCtrl},
    {"\x1b[14^", kF4, kCtrl}, {"\x1b[15^", kF5, kCtrl}, {"\x1b[17^", kF6, kCtrl},
    {"\x1b[18^", kF7, kCtrl}, {"\x1b[19^", kF8, kCtrl}, {"\x1b[20^", kF9, kCtrl},
    {"\x1b[21^", kF10, kCtrl}, {"\x1b[23^", kF11, kCtrl}, {"\x1b[24^", kF12, kCtrl},
    {"\x1b[25^", kF3, kCtrl | kShift}, {"\x1b[26^", kF4, kCtrl | kShift},
    {"\x1b[28^", kF5, kCtrl | kShift}, {"\x1b[29^", kF6, kCtrl | kShift},
    {"\x1b[31^", kF7, kCtrl | kShift}, {"\x1b[32^", kF8, kCtrl | kShift},
    {"\x1b[33^", kF9, kCtrl | kShift}, {"\x1b[34^", kF10, kCtrl | kShift},
    {"\x1b[23$", kF11, kShift}, {"\x1b[24$", kF12, kShift},
    {"\x1b[23@", kF11, kCtrl | kShift}, {"\x1b[24@", kF12, kCtrl | kShift},
    // rxvt cursor keys: lower-case finals are Shift (CSI) and Ctrl (SS3).
    {"\x1b[a", kUp, kShift}, {"\x1b[b", kDown, kShift},
    {"\x1b[c", kRight, kShift}, {"\x1b[d", kLeft, kShift},
    {"\x1bOa", kUp, kCtrl}, {"\x1bOb", kDown, kCtrl},
    {"\x1bOc", kRight, kCtrl}, {"\x1bOd", kLeft, kCtrl},

    // Linux console: F1-F5 (F6-F12 and the rest as VT220).
    {"\x1b[[A", kF1}, {"\x1b[[B", kF2}, {"\x1b[[C", kF3}, {"\x1b[[D", kF4}, {"\x1b[[E", kF5},
};

// Scan codes of the standard PC keyboard encoding (BIOS int 16h, extended).
struct PcCodes {
  std::uint8_t plain, shift, ctrl, alt;
  std::uint8_t functionKey;
};

constexpr PcCodes kPcCodes[] = {
    // plain shift ctrl alt  function key
    {59,  84,  94, 104,  1},  // F1
    {60,  85,  95, 105,  2},  // F2
    {61,  86,  96, 106,  3},  // F3
    {62,  87,  97, 107,  4},  // F4
    {63,  88,  98, 108,  5},  // F5
    {64,  89,  99, 109,  6},  // F6
    {65,  90, 100, 110,  7},  // F7
    {66,  91, 101, 111,  8},  // F8
    {67,  92, 102, 112,  9},  // F9
    {68,  93, 103, 113, 10},  // F10
    {133, 135, 137, 139, 11},  // F11
    {134, 136, 138, 140, 12},  // F12
    // Shift with a cursor or editing key gives its plain code.
    {71,  71, 119, 151,  0},  // Home
    {72,  72, 141, 152,  0},  // Up
    {73,  73, 132, 153,  0},  // PgUp
    {75,  75, 115, 155,  0},  // Left
    {77,  77, 116, 157,  0},  // Right
    {79,  79, 117, 159,  0},  // End
    {80,  80, 145, 160,  0},  // Down
    {81,  81, 118, 161,  0},  // PgDn
    {82,  82, 146, 162,  0},  // Ins
    {83,  83, 147, 163,  0},  // Del
    {15,  15,  15,  15,  0},  // Shift-Tab
};
static_assert(std::size(kPcCodes) == static_cast<std::size_t>(kBackTab) + 1);

// Alt with a key that has a character: the key's scan code, US layout. Shifted
// characters name the same key (Alt-! is Alt-1).
struct AltCode {
  char ch;
  std::uint8_t scanCode;
};

constexpr AltCode kAltCodes[] = {
    {'q', 16}, {'w', 17}, {'e', 18}, {'r', 19}, {'t', 20},
    {'y', 21}, {'u', 22}, {'i', 23}, {'o', 24}, {'p', 25},
    {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34},
    {'h', 35}, {'j', 36}, {'k', 37}, {'l', 38},
    {'z', 44}, {'x', 45}, {'c', 46}, {'v', 47}, {'b', 48}, {'n', 49}, {'m', 50},
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124},
    {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129},
    {'-', 130}, {'=', 131},
    // Enhanced keyboard.
    {'[', 26}, {']', 27}, {';', 39}, {'\'', 40}, {'`', 41}, {'\\', 43},
    {',', 51}, {'.', 52}, {'/', 53},
};
// clang-format on

constexpr std::string_view kShifted = "!@#$%^&*()_+{}:\"~|<>?";
constexpr std::string_view kUnshifted = "1234567890-=[];'`\\,./";
static_assert(kShifted.size() == kUnshifted.size());

constexpr std::uint8_t kAltBackspace = 14;
constexpr std::uint8_t kAltTab = 165;
constexpr std::uint8_t kAltEnter = 28;
constexpr std::uint8_t kCtrl2 = 3;  // Ctrl-2 / Ctrl-@: NUL, no character code

// The key a character is typed with: lower case, unshifted.
char baseKey(char ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<char>(ch - 'A' + 'a');
  const std::size_t shifted = kShifted.find(ch);
  return shifted == std::string_view::npos ? ch : kUnshifted[shifted];
}

void addExpanded(const KeySequence& row, std::vector<ExpandedSequence>& out) {
  const std::size_t slot = row.bytes.find('_');
  if (slot == std::string_view::npos) {
    out.push_back({std::string(row.bytes), row.key, row.modifiers});
    return;
  }
  for (int parameter = 2; parameter <= 8; ++parameter) {
    std::string bytes(row.bytes);
    bytes[slot] = static_cast<char>('0' + parameter);
    out.push_back({bytes, row.key, static_cast<std::uint8_t>(row.modifiers | (parameter - 1))});
  }
}

}  // namespace

const std::vector<ExpandedSequence>& expandedKeySequences() {
  static const std::vector<ExpandedSequence> expanded = [] {
    std::vector<ExpandedSequence> rows;
    for (const KeySequence& row : kSequences) addExpanded(row, rows);
    std::sort(rows.begin(), rows.end(), [](const ExpandedSequence& a, const ExpandedSequence& b) {
      return a.bytes < b.bytes;
    });
    return rows;
  }();
  return expanded;
}

KeyEvent pcKeyEvent(PcKey key, std::uint8_t modifiers) {
  const PcCodes& codes = kPcCodes[static_cast<std::size_t>(key)];
  std::uint8_t scanCode = codes.plain;
  if (modifiers & kAlt) {
    scanCode = codes.alt;
  } else if (modifiers & kCtrl) {
    scanCode = codes.ctrl;
  } else if (modifiers & kShift) {
    scanCode = codes.shift;
  }
  return scanKey(scanCode, codes.functionKey);
}

KeyEvent byteKeyEvent(unsigned char byte) {
  if (byte == 0x7F) return charKey('\b');
  if (byte == 0) return scanKey(kCtrl2);
  return charKey(static_cast<char>(byte));
}

std::optional<KeyEvent> altKeyEvent(unsigned char byte) {
  switch (byte) {
    case 0x7F:
    case '\b':
      return scanKey(kAltBackspace);
    case '\t':
      return scanKey(kAltTab);
    case '\r':
    case '\n':
      return scanKey(kAltEnter);
    case ' ':
      return charKey(' ');  // Alt-Space types a space
    default:
      break;
  }
  // Ctrl-Alt-x: Alt wins.
  const char ch = byte < 0x20 ? static_cast<char>(byte + 0x40) : static_cast<char>(byte);
  const char key = baseKey(ch);
  const auto* found = std::find_if(std::begin(kAltCodes), std::end(kAltCodes),
                                   [key](const AltCode& code) { return code.ch == key; });
  if (found == std::end(kAltCodes)) return std::nullopt;
  return scanKey(found->scanCode);
}

}  // namespace kova
