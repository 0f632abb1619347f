#include "console/console_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kova {
namespace {

namespace ck = console_key;

constexpr std::uint32_t kShiftHeld = ck::kShift;
constexpr std::uint32_t kCtrlHeld = ck::kLeftCtrl;
constexpr std::uint32_t kAltHeld = ck::kLeftAlt;

ConsoleKey key(std::uint16_t virtualKey, std::uint32_t state = 0, char16_t character = 0) {
  return ConsoleKey{true, 1, virtualKey, character, state};
}

std::vector<KeyEvent> keysOf(const std::vector<ConsoleKey>& events) {
  std::vector<KeyEvent> out;
  char16_t pendingHigh = 0;
  for (const ConsoleKey& event : events) appendConsoleKeys(event, pendingHigh, out);
  return out;
}

std::vector<std::string> codesOf(const std::vector<ConsoleKey>& events) {
  std::vector<std::string> codes;
  for (const KeyEvent& event : keysOf(events)) codes.push_back(event.code);
  return codes;
}

std::string scan(int code) {
  // A key without a character is a zero byte and then its scan code. The list of characters keeps
  // that zero, where a plain C string would end at it. The cast is needed because codes such as
  // 133 do not fit a signed char.
  return std::string{'\0', static_cast<char>(code)};
}

// The keys the screens use: the entry line's characters, Enter, ESC, the
// line input's editing keys and Ctrl letters, F1 and F2.
TEST(ConsoleKeys, TheScreensKeysGiveTheirPcCodes) {
  const struct {
    ConsoleKey event;
    std::string code;
    int functionKey;
  } cases[] = {
      {key('1', 0, u'1'), "1", 0},
      {key('0', 0, u'0'), "0", 0},
      {key('3', kShiftHeld, u'#'), "#", 0},
      {key(0xBE, 0, u'.'), ".", 0},
      {key(0xBD, 0, u'-'), "-", 0},
      {key('E', 0, u'e'), "e", 0},
      {key('F', kShiftHeld, u'F'), "F", 0},
      {key(ck::kReturn, 0, u'\r'), "\r", 0},
      {key(ck::kReturn, kCtrlHeld, u'\n'), "\n", 0},
      {key(ck::kReturn, kAltHeld, u'\r'), scan(28), 0},
      {key(ck::kEscape, 0, u'\x1b'), "\x1b", 0},
      {key(ck::kBack, 0, u'\b'), "\b", 0},
      {key(ck::kBack, kAltHeld, u'\b'), scan(14), 0},
      {key(ck::kTab, 0, u'\t'), "\t", 0},
      {key(ck::kTab, kShiftHeld, u'\t'), scan(15), 0},
      {key(ck::kTab, kAltHeld, u'\t'), scan(165), 0},
      {key(ck::kF1), scan(59), 1},
      {key(ck::kF1 + 1), scan(60), 2},
      {key(ck::kF1 + 1, kShiftHeld), scan(85), 2},
      {key(ck::kF1 + 1, kCtrlHeld), scan(95), 2},
      {key(ck::kF1 + 1, ck::kRightAlt), scan(105), 2},
      {key(ck::kF1 + 2), scan(61), 3},
      {key(ck::kF1 + 9), scan(68), 10},
      {key(ck::kF1 + 9, kShiftHeld), scan(93), 10},
      {key(ck::kF1 + 10), scan(133), 11},
      {key(ck::kF12), scan(134), 12},
      {key(ck::kF12, kAltHeld), scan(140), 12},
      {key(ck::kHome), scan(71), 0},
      {key(ck::kEnd), scan(79), 0},
      {key(ck::kHome, kCtrlHeld), scan(119), 0},
      {key(ck::kEnd, kCtrlHeld), scan(117), 0},
      {key(ck::kInsert), scan(82), 0},
      {key(ck::kDelete), scan(83), 0},
      {key(ck::kDelete, kCtrlHeld), scan(147), 0},
      {key(ck::kPrior), scan(73), 0},
      {key(ck::kNext), scan(81), 0},
      {key(ck::kPrior, kCtrlHeld), scan(132), 0},
      {key(ck::kNext, kAltHeld), scan(161), 0},
      {key('C', kCtrlHeld, u'\x03'), "\x03", 0},
      {key('K', kCtrlHeld, u'\x0b'), "\x0b", 0},
      {key('T', ck::kRightCtrl, u'\x14'), "\x14", 0},
      {key(0xDD, kCtrlHeld, u'\x1d'), "\x1d", 0},  // Ctrl-]
      {key('2', kCtrlHeld), scan(3), 0},           // Ctrl-@: NUL
      {key('A', kAltHeld, u'a'), scan(30), 0},
      {key('X', kAltHeld | kShiftHeld, u'X'), scan(45), 0},
      {key('X', kAltHeld | kCtrlHeld), scan(45), 0},  // no character: the key names it
      {key('1', kAltHeld, u'1'), scan(120), 0},
      {key('Q', ck::kRightAlt | ck::kLeftCtrl, u'@'), "@", 0},  // AltGr
      {key(0xDE, 0, u'\u00e9'), "\x82", 0},                     // e acute, code page 437
      {key('5', 0, u'\u2591'), "\xb0", 0},                      // light shade
  };
  for (const auto& c : cases) {
    const std::vector<KeyEvent> keys = keysOf({c.event});
    ASSERT_EQ(keys.size(), 1u) << "virtual key " << c.event.virtualKey;
    EXPECT_EQ(keys[0].code, c.code)
        << "virtual key " << c.event.virtualKey << " state " << c.event.controlState;
    EXPECT_EQ(keys[0].functionKey, c.functionKey) << "virtual key " << c.event.virtualKey;
    EXPECT_FALSE(keys[0].ctrlBreak);
  }
}

// Every combination of Shift, Ctrl and Alt, from the left or the right
// key, with F1 and the arrows: Alt wins over Ctrl, Ctrl over Shift, and F1
// is function key 1 whatever is held.
TEST(ConsoleKeys, EveryModifierCombinationOfF1AndTheArrows) {
  const struct {
    std::uint16_t virtualKey;
    int plain, shift, ctrl, alt;
    int functionKey;
  } keys[] = {
      {ck::kF1, 59, 84, 94, 104, 1},     {ck::kUp, 72, 72, 141, 152, 0},
      {ck::kDown, 80, 80, 145, 160, 0},  {ck::kLeft, 75, 75, 115, 155, 0},
      {ck::kRight, 77, 77, 116, 157, 0},
  };
  for (const auto& k : keys) {
    for (int combination = 0; combination < 8; ++combination) {
      const bool shift = (combination & 1) != 0;
      const bool ctrl = (combination & 2) != 0;
      const bool alt = (combination & 4) != 0;
      const int wanted = alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain;
      for (const bool right : {false, true}) {
        std::uint32_t state = shift ? ck::kShift : 0;
        if (ctrl) state |= right ? ck::kRightCtrl : ck::kLeftCtrl;
        if (alt) state |= right ? ck::kRightAlt : ck::kLeftAlt;
        const std::vector<KeyEvent> got = keysOf({key(k.virtualKey, state)});
        ASSERT_EQ(got.size(), 1u) << k.virtualKey << " state " << state;
        EXPECT_EQ(got[0].code, scan(wanted)) << k.virtualKey << " state " << state;
        EXPECT_EQ(got[0].functionKey, k.functionKey) << k.virtualKey << " state " << state;
      }
    }
  }
}

// What a terminal of bytes had to guess from timing is plain here: ESC and
// the keys after it stay the keys they are, however fast they come.
TEST(ConsoleKeys, EscapeIsTheEscKeyWhateverFollows) {
  const ConsoleKey esc = key(ck::kEscape, 0, u'\x1b');
  EXPECT_EQ(codesOf({esc, key(0xDB, 0, u'['), key('A', kShiftHeld, u'A')}),
            (std::vector<std::string>{"\x1b", "[", "A"}));
  EXPECT_EQ(codesOf({esc, key('X', 0, u'x')}), (std::vector<std::string>{"\x1b", "x"}));
  EXPECT_EQ(codesOf({esc, key(0xDD, 0, u']'), key('1', 0, u'1'), key('2', 0, u'2'),
                     key(ck::kReturn, 0, u'\r')}),
            (std::vector<std::string>{"\x1b", "]", "1", "2", "\r"}));
  EXPECT_EQ(codesOf({esc, esc}), (std::vector<std::string>{"\x1b", "\x1b"}));
}

TEST(ConsoleKeys, ReleasesModifiersAndCtrlBreakGiveNothing) {
  ConsoleKey release = key(ck::kF1);
  release.keyDown = false;
  EXPECT_TRUE(keysOf({release}).empty());
  for (const std::uint16_t modifier : {ck::kShiftKey, ck::kControl, ck::kMenu}) {
    EXPECT_TRUE(keysOf({key(modifier, kShiftHeld | kCtrlHeld | kAltHeld)}).empty()) << modifier;
  }
  EXPECT_TRUE(keysOf({key(ck::kCancel, kCtrlHeld)}).empty());
  EXPECT_TRUE(keysOf({key(0xFF)}).empty());  // no character, no key of the table
  EXPECT_TRUE(keysOf({key('Q', kAltHeld, u'\u00e9')}).empty());  // Alt with no PC code
  EXPECT_TRUE(keysOf({key('Q', 0, u'\u4e2d')}).empty());         // no code page 437 glyph
}

TEST(ConsoleKeys, RepeatsAltNumpadCharactersAndSurrogatePairs) {
  ConsoleKey repeated = key('X', 0, u'x');
  repeated.repeatCount = 3;
  EXPECT_EQ(codesOf({repeated}), (std::vector<std::string>{"x", "x", "x"}));
  ConsoleKey repeatedF1 = key(ck::kF1);
  repeatedF1.repeatCount = 2;
  EXPECT_EQ(codesOf({repeatedF1}), (std::vector<std::string>{scan(59), scan(59)}));

  // Alt held, digits typed on the keypad: the character comes with Alt's release.
  ConsoleKey altReleased{false, 1, ck::kMenu, u'\u00e9', 0};
  EXPECT_EQ(codesOf({altReleased}), (std::vector<std::string>{"\x82"}));

  // A character beyond the BMP arrives as two events; it has no code page
  // 437 glyph, and no stray half of it reaches the entry.
  EXPECT_TRUE(keysOf({key(0, 0, u'\xd83d'), key(0, 0, u'\xde00')}).empty());
  EXPECT_TRUE(keysOf({key(0, 0, u'\xde00')}).empty());
  EXPECT_EQ(codesOf({key(0, 0, u'\xd83d'), key('A', 0, u'a')}), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace kova
