/*
 * Checks that Windows console key events reach the program as PC key codes. consoleKeyBytes turns
 * an event into terminal input bytes, KeyDecoder turns the bytes into keys, and codesOf runs the
 * two in a row. Tests about events that send nothing look at the bytes directly. The first half of
 * a surrogate pair is kept in a variable the caller owns, so the same variable must go into
 * successive calls.
 */
#include "console/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/key_decoder.h"

namespace kova {
namespace {

namespace ck = console_key;

constexpr std::uint32_t kShift = ck::kShift;
constexpr std::uint32_t kCtrl = ck::kLeftCtrl;
constexpr std::uint32_t kAlt = ck::kLeftAlt;

ConsoleKey key(std::uint16_t virtualKey, std::uint32_t state = 0, char16_t character = 0) {
  return ConsoleKey{true, 1, virtualKey, character, state};
}

// What the console's key service gives for the events, through the decoder.
std::vector<std::string> codesOf(const std::vector<ConsoleKey>& events) {
  KeyDecoder decoder(true);
  std::vector<KeyEvent> out;
  // Declared outside the loop so that a high surrogate from one event can meet the low one of the
  // next.
  char16_t pendingHigh = 0;
  for (const ConsoleKey& event : events) {
    decoder.feed(consoleKeyBytes(event, pendingHigh), 0, out);
  }
  // A lone ESC could still begin a longer sequence, so the decoder holds it until its wait has
  // passed; without this step the Escape case would give no key.
  decoder.elapse(1000, out);
  std::vector<std::string> codes;
  for (const KeyEvent& event : out) codes.push_back(event.code);
  return codes;
}

std::string scan(int code) {
  // A key without a character is a zero byte and then its scan code. The list of characters keeps
  // that zero, where a plain C string would end at it. The cast is needed because codes such as
  // 133 do not fit a signed char.
  return std::string{'\0', static_cast<char>(code)};
}

TEST(ConsoleKeys, EachKeyGivesItsPcCode) {
  // F1 to F10 run in step within each modifier: F1 gives 59, 84, 94 and 104 for plain, Shift, Ctrl
  // and Alt, and F10 is 59 + 9 = 68. F11 and F12 leave that run at 133 and 134. Alt with a letter
  // or digit gives a scan code and drops the character.
  const struct {
    ConsoleKey event;
    std::string code;
  } cases[] = {
      {key(ck::kF1), scan(59)},
      {key(ck::kF1, kShift), scan(84)},
      {key(ck::kF1, kCtrl), scan(94)},
      {key(ck::kF1, kAlt), scan(104)},
      {key(ck::kF1, ck::kRightCtrl), scan(94)},
      {key(ck::kF1 + 1), scan(60)},
      {key(ck::kF1 + 1, kShift), scan(85)},
      {key(ck::kF1 + 1, kCtrl), scan(95)},
      {key(ck::kF1 + 1, ck::kRightAlt), scan(105)},
      {key(ck::kF1 + 2), scan(61)},
      {key(ck::kF1 + 3, kAlt), scan(107)},
      {key(ck::kF1 + 4), scan(63)},
      {key(ck::kF1 + 9), scan(68)},
      {key(ck::kF1 + 9, kShift), scan(93)},
      {key(ck::kF1 + 10), scan(133)},
      {key(ck::kF12), scan(134)},
      {key(ck::kF12, kShift), scan(136)},
      {key(ck::kF12, kCtrl), scan(138)},
      {key(ck::kF12, kAlt), scan(140)},
      {key(ck::kUp), scan(72)},
      {key(ck::kDown), scan(80)},
      {key(ck::kRight), scan(77)},
      {key(ck::kLeft), scan(75)},
      {key(ck::kUp, kCtrl), scan(141)},
      {key(ck::kLeft, kCtrl), scan(115)},
      {key(ck::kDown, kAlt), scan(160)},
      {key(ck::kHome), scan(71)},
      {key(ck::kEnd), scan(79)},
      {key(ck::kHome, kCtrl), scan(119)},
      {key(ck::kEnd, kAlt), scan(159)},
      {key(ck::kInsert), scan(82)},
      {key(ck::kDelete), scan(83)},
      {key(ck::kDelete, kCtrl), scan(147)},
      {key(ck::kPrior), scan(73)},
      {key(ck::kNext), scan(81)},
      {key(ck::kPrior, kCtrl), scan(132)},
      {key(ck::kNext, kAlt), scan(161)},
      {key(ck::kTab, kShift, u'\t'), scan(15)},
      {key(ck::kTab, 0, u'\t'), "\t"},
      {key(ck::kReturn, 0, u'\r'), "\r"},
      {key(ck::kReturn, kCtrl, u'\n'), "\n"},
      {key(ck::kBack, 0, u'\b'), "\b"},
      {key(ck::kEscape, 0, u'\x1b'), "\x1b"},
      {key('A', 0, u'a'), "a"},
      {key('A', kShift, u'A'), "A"},
      {key('C', kCtrl, u'\x03'), "\x03"},
      {key('A', kAlt, u'a'), scan(30)},
      {key('1', kAlt, u'1'), scan(120)},
      {key('Q', ck::kRightAlt | ck::kLeftCtrl, u'@'), "@"},  // AltGr
      {key(0xDE, 0, u'\u00e9'), "\x82"},                     // e acute, code page 437
      {key('5', 0, u'\u2591'), "\xb0"},                      // light shade
  };
  for (const auto& c : cases) {
    const std::vector<std::string> codes = codesOf({c.event});
    // This must stop the test, since the next line reads the first element.
    ASSERT_EQ(codes.size(), 1u) << "virtual key " << c.event.virtualKey;
    EXPECT_EQ(codes[0], c.code) << "virtual key " << c.event.virtualKey << " state "
                                << c.event.controlState;
  }
}

TEST(ConsoleKeys, ReleasesAndModifiersAloneSendNothing) {
  ConsoleKey release = key(ck::kF1);
  release.keyDown = false;
  char16_t pending = 0;
  EXPECT_EQ(consoleKeyBytes(release, pending), "");
  for (const std::uint16_t modifier : {ck::kShiftKey, ck::kControl, ck::kMenu}) {
    // Even with all three modifier bits set, a modifier key without a character sends no bytes.
    EXPECT_EQ(consoleKeyBytes(key(modifier, kShift | kCtrl | kAlt), pending), "") << modifier;
  }
  EXPECT_EQ(consoleKeyBytes(key(0xFF), pending), "");  // no character, no key of the table
}

TEST(ConsoleKeys, RepeatsAltNumpadCharactersAndSurrogatePairs) {
  ConsoleKey repeated = key('X', 0, u'x');
  repeated.repeatCount = 3;
  // One event with a repeat count of 3 stands for three key presses.
  EXPECT_EQ(codesOf({repeated}), (std::vector<std::string>{"x", "x", "x"}));

  // Alt held, digits typed on the keypad: the character comes with Alt's release.
  ConsoleKey altReleased{false, 1, ck::kMenu, u'\u00e9', 0};
  // This is a release too, but it carries a character with the Alt key and so is not dropped like
  // the F1 release above.
  EXPECT_EQ(codesOf({altReleased}), (std::vector<std::string>{"\x82"}));

  // A character beyond the BMP arrives as two events; it has no code page
  // 437 glyph, and no stray half of it reaches the entry.
  char16_t pending = 0;
  // The high half sends nothing yet and is kept in pending.
  EXPECT_EQ(consoleKeyBytes(key(0, 0, u'\xd83d'), pending), "");
  // D83D and DE00 join to 10000 + 3D * 400 + 200 = 1F600 (all hexadecimal), which is these four
  // bytes in UTF-8.
  EXPECT_EQ(consoleKeyBytes(key(0, 0, u'\xde00'), pending), "\xf0\x9f\x98\x80");
  // The pair used up the kept half, so the same low half now stands alone and is dropped.
  EXPECT_EQ(consoleKeyBytes(key(0, 0, u'\xde00'), pending), "");
}

}  // namespace
}  // namespace kova
