/*
 * Turns one console key event into the bytes a terminal would have sent for it. A press is tried
 * first against the few keys with fixed bytes, then against the sequence tables, and last by its
 * character, written as UTF-8; a release gives bytes in one case alone, Alt carrying a character.
 * The only state is the caller's pendingHigh, half of a surrogate pair, so events must be passed
 * in order of arrival with the same variable, starting at 0.
 */
#include "console/console_keys.h"

#include <array>
#include <optional>
#include <string_view>

namespace kova {
namespace {

namespace ck = console_key;

// The keys without a character, as xterm sends them: the sequence without
// modifiers, and its form with ";m" (m = 1 + Shift 1 + Alt 2 + Ctrl 4)
// between `modifiedHead` and `final`.
struct SequenceKey {
  std::uint16_t virtualKey;
  std::string_view plain;
  std::string_view modifiedHead;
  char final;
};

// F1 to F12 have consecutive virtual-key codes, so kF1 + 10 is F11 (0x70 + 10 = 0x7A). Keys whose
// plain form has no number take a 1 in modifiedHead, since the modifier is the second parameter.
constexpr std::array<SequenceKey, 20> kSequenceKeys{{
    {ck::kF1, "\x1bOP", "\x1b[1", 'P'},         {ck::kF1 + 1, "\x1bOQ", "\x1b[1", 'Q'},
    {ck::kF1 + 2, "\x1bOR", "\x1b[1", 'R'},     {ck::kF1 + 3, "\x1bOS", "\x1b[1", 'S'},
    {ck::kF1 + 4, "\x1b[15~", "\x1b[15", '~'},  {ck::kF1 + 5, "\x1b[17~", "\x1b[17", '~'},
    {ck::kF1 + 6, "\x1b[18~", "\x1b[18", '~'},  {ck::kF1 + 7, "\x1b[19~", "\x1b[19", '~'},
    {ck::kF1 + 8, "\x1b[20~", "\x1b[20", '~'},  {ck::kF1 + 9, "\x1b[21~", "\x1b[21", '~'},
    {ck::kF1 + 10, "\x1b[23~", "\x1b[23", '~'}, {ck::kF12, "\x1b[24~", "\x1b[24", '~'},
    {ck::kUp, "\x1b[A", "\x1b[1", 'A'},         {ck::kDown, "\x1b[B", "\x1b[1", 'B'},
    {ck::kRight, "\x1b[C", "\x1b[1", 'C'},      {ck::kLeft, "\x1b[D", "\x1b[1", 'D'},
    {ck::kHome, "\x1b[H", "\x1b[1", 'H'},       {ck::kEnd, "\x1b[F", "\x1b[1", 'F'},
    {ck::kInsert, "\x1b[2~", "\x1b[2", '~'},    {ck::kDelete, "\x1b[3~", "\x1b[3", '~'},
}};
constexpr std::array<SequenceKey, 2> kPageKeys{{
    {ck::kPrior, "\x1b[5~", "\x1b[5", '~'},
    {ck::kNext, "\x1b[6~", "\x1b[6", '~'},
}};

const SequenceKey* sequenceKeyOf(std::uint16_t virtualKey) {
  for (const SequenceKey& key : kSequenceKeys) {
    if (key.virtualKey == virtualKey) return &key;
  }
  for (const SequenceKey& key : kPageKeys) {
    if (key.virtualKey == virtualKey) return &key;
  }
  return nullptr;
}

// True when at least one of the bits is set, so a joined mask asks for either side; altGr needs
// both and therefore calls twice.
bool held(const ConsoleKey& key, std::uint32_t bits) {
  return (key.controlState & bits) != 0;
}

// AltGr is Right Alt with Left Ctrl: it makes characters, not Alt keys.
bool altGr(const ConsoleKey& key) {
  return held(key, ck::kRightAlt) && held(key, ck::kLeftCtrl);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The modifier digit stays between 2 and 8, so one character holds it. Ctrl with Up is 1 + 4 = 5
// and gives ESC [1;5A; Shift with F5 gives ESC [15;2~.
std::string sequenceFor(const SequenceKey& sequence, const ConsoleKey& key) {
  const bool shift = held(key, ck::kShift);
  const bool alt = held(key, ck::kLeftAlt | ck::kRightAlt);
  const bool ctrl = held(key, ck::kLeftCtrl | ck::kRightCtrl);
  if (!shift && !alt && !ctrl) return std::string(sequence.plain);
  const int modifiers = 1 + (shift ? 1 : 0) + (alt ? 2 : 0) + (ctrl ? 4 : 0);
  std::string out(sequence.modifiedHead);
  out += ';';
  out += static_cast<char>('0' + modifiers);
  out += sequence.final;
  return out;
}

// The character a key gives, or nothing: one UTF-16 unit, or a surrogate
// pair over two events.
std::optional<char32_t> characterOf(const ConsoleKey& key, char16_t& pendingHigh) {
  const char16_t unit = key.character;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    pendingHigh = unit;
    return std::nullopt;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (pendingHigh == 0) return std::nullopt;
    // D83D then DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const char32_t c = 0x10000 + ((static_cast<char32_t>(pendingHigh) - 0xD800) << 10) +
                       (static_cast<char32_t>(unit) - 0xDC00);
    pendingHigh = 0;
    return c;
  }
  // A first half with no second half after it is dropped here, so it cannot join a later one.
  pendingHigh = 0;
  return unit;
}

std::string keyDownBytes(const ConsoleKey& key, char16_t& pendingHigh) {
  switch (key.virtualKey) {
    case ck::kShiftKey:
    case ck::kControl:
    case ck::kMenu:
      return "";
    case ck::kTab:
      return held(key, ck::kShift) ? "\x1b[Z" : "\t";
    case ck::kReturn:
      return held(key, ck::kLeftCtrl | ck::kRightCtrl) ? "\n" : "\r";
    case ck::kBack:
      return "\x7f";
    case ck::kEscape:
      return "\x1b";
    default:
      break;
  }
  if (const SequenceKey* sequence = sequenceKeyOf(key.virtualKey)) {
    return sequenceFor(*sequence, key);
  }
  const std::optional<char32_t> c = characterOf(key, pendingHigh);
  // No value means half a pair; 0 means the key has no character. Neither sends anything.
  if (!c || *c == 0) return "";
  std::string out;
  // Without the AltGr exception a '@' typed with AltGr would reach the key decoder as Alt-@.
  if (held(key, ck::kLeftAlt | ck::kRightAlt) && !altGr(key)) out += '\x1b';
  appendUtf8(out, *c);
  return out;
}

}  // namespace

std::string consoleKeyBytes(const ConsoleKey& key, char16_t& pendingHigh) {
  // A character typed as Alt and digits on the keypad comes with the release of Alt.
  if (!key.keyDown) {
    if (key.virtualKey != ck::kMenu || key.character == 0) return "";
    std::string out;
    if (const std::optional<char32_t> c = characterOf(key, pendingHigh)) appendUtf8(out, *c);
    return out;
  }
  // Worked out once and then copied: the second half of a pair clears pendingHigh, so another call
  // for each repeat would find no first half and lose the character.
  const std::string once = keyDownBytes(key, pendingHigh);
  std::string out;
  for (int i = 0; i < (key.repeatCount == 0 ? 1 : key.repeatCount); ++i) out += once;
  return out;
}

}  // namespace kova
