#include "console/console_keys.h"

#include <optional>

#include "console/cp437.h"
#include "console/key_table.h"

namespace kova {
namespace {

namespace ck = console_key;

// The keys without a character, by virtual key.
struct VirtualKeyRow {
  std::uint16_t virtualKey;
  PcKey key;
};

// clang-format off
constexpr VirtualKeyRow kVirtualKeys[] = {
    {ck::kF1, PcKey::kF1},          {ck::kF1 + 1, PcKey::kF2},     {ck::kF1 + 2, PcKey::kF3},
    {ck::kF1 + 3, PcKey::kF4},      {ck::kF1 + 4, PcKey::kF5},     {ck::kF1 + 5, PcKey::kF6},
    {ck::kF1 + 6, PcKey::kF7},      {ck::kF1 + 7, PcKey::kF8},     {ck::kF1 + 8, PcKey::kF9},
    {ck::kF1 + 9, PcKey::kF10},     {ck::kF1 + 10, PcKey::kF11},   {ck::kF12, PcKey::kF12},
    {ck::kHome, PcKey::kHome},      {ck::kUp, PcKey::kUp},         {ck::kPrior, PcKey::kPgUp},
    {ck::kLeft, PcKey::kLeft},      {ck::kRight, PcKey::kRight},   {ck::kEnd, PcKey::kEnd},
    {ck::kDown, PcKey::kDown},      {ck::kNext, PcKey::kPgDn},     {ck::kInsert, PcKey::kIns},
    {ck::kDelete, PcKey::kDel},
};
// clang-format on

bool held(const ConsoleKey& key, std::uint32_t bits) {
  return (key.controlState & bits) != 0;
}

// AltGr is Right Alt with Left Ctrl: it makes characters, not Alt keys.
bool altGr(const ConsoleKey& key) {
  return held(key, ck::kRightAlt) && held(key, ck::kLeftCtrl);
}

bool alt(const ConsoleKey& key) {
  return held(key, ck::kLeftAlt | ck::kRightAlt) && !altGr(key);
}

std::uint8_t modifiersOf(const ConsoleKey& key) {
  std::uint8_t modifiers = kNoModifier;
  if (held(key, ck::kShift)) modifiers |= kShift;
  if (held(key, ck::kLeftCtrl | ck::kRightCtrl)) modifiers |= kCtrl;
  if (held(key, ck::kLeftAlt | ck::kRightAlt)) modifiers |= kAlt;
  return modifiers;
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
    const char32_t c = 0x10000 + ((static_cast<char32_t>(pendingHigh) - 0xD800) << 10) +
                       (static_cast<char32_t>(unit) - 0xDC00);
    pendingHigh = 0;
    return c;
  }
  pendingHigh = 0;
  if (unit == 0) return std::nullopt;
  return unit;
}

// A typed character as the key queue holds it: ASCII as it is, the rest by
// its code page 437 code; nothing for a character without one.
std::optional<KeyEvent> characterKey(char32_t c) {
  if (c < 0x80) return charKey(static_cast<char>(c));
  if (const std::optional<std::uint8_t> code = cp437FromUnicode(c)) {
    return charKey(static_cast<char>(*code));
  }
  return std::nullopt;
}

// Alt with a letter or digit key whose event brings no character (Ctrl-Alt
// and some layouts): the key itself names it.
std::optional<char> keyOfVirtualKey(std::uint16_t virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<char>(virtualKey - 'A' + 'a');
  if (virtualKey >= '0' && virtualKey <= '9') return static_cast<char>(virtualKey);
  return std::nullopt;
}

std::optional<KeyEvent> keyDown(const ConsoleKey& key, char16_t& pendingHigh) {
  for (const VirtualKeyRow& row : kVirtualKeys) {
    if (row.virtualKey == key.virtualKey) return pcKeyEvent(row.key, modifiersOf(key));
  }
  switch (key.virtualKey) {
    case ck::kCancel:  // Ctrl-Break: the console event sets the break flag
      return std::nullopt;
    case ck::kEscape:
      return charKey('\x1b');
    case ck::kTab:
      if (held(key, ck::kShift)) return pcKeyEvent(PcKey::kBackTab, kShift);
      return alt(key) ? altKeyEvent('\t') : charKey('\t');
    case ck::kReturn:
      if (alt(key)) return altKeyEvent('\r');
      return charKey(held(key, ck::kLeftCtrl | ck::kRightCtrl) ? '\n' : '\r');
    case ck::kBack:
      return alt(key) ? altKeyEvent('\b') : charKey('\b');
    default:
      break;
  }
  const std::optional<char32_t> c = characterOf(key, pendingHigh);
  if (alt(key)) {
    if (c && *c < 0x80) return altKeyEvent(static_cast<unsigned char>(*c));
    if (!c) {
      if (const std::optional<char> base = keyOfVirtualKey(key.virtualKey)) {
        return altKeyEvent(static_cast<unsigned char>(*base));
      }
    }
    return std::nullopt;
  }
  // Ctrl-2 (Ctrl-@) gives NUL, which has no character code.
  if (!c && key.virtualKey == '2' && held(key, ck::kLeftCtrl | ck::kRightCtrl)) {
    return byteKeyEvent(0);
  }
  if (!c) return std::nullopt;
  return characterKey(*c);
}

}  // namespace

void appendConsoleKeys(const ConsoleKey& key, char16_t& pendingHigh, std::vector<KeyEvent>& out) {
  // A character typed as Alt and digits on the keypad comes with the release of Alt.
  if (!key.keyDown) {
    if (key.virtualKey != ck::kMenu || key.character == 0) return;
    if (const std::optional<char32_t> c = characterOf(key, pendingHigh)) {
      if (std::optional<KeyEvent> typed = characterKey(*c)) out.push_back(std::move(*typed));
    }
    return;
  }
  const std::optional<KeyEvent> once = keyDown(key, pendingHigh);
  if (!once) return;
  for (int i = 0; i < (key.repeatCount == 0 ? 1 : key.repeatCount); ++i) out.push_back(*once);
}

}  // namespace kova
