// The key loop of one entry: what goes into the EntryLine, what is echoed,
// how it ends, and the bound on its length.

#include "controller/entry_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "console/main_screen.h"
#include "serial/port_table.h"
#include "support/fake_boundary.h"
#include "support/pc_keys.h"
#include "support/scripted_console.h"
#include "support/stop_capture.h"

namespace kova::test {
namespace {

class EntryLoopTest : public ::testing::Test {
 protected:
  // The echo: every text written after the entry box was cleared.
  std::vector<std::string> echoes() const {
    std::vector<std::string> texts;
    const auto& log = console.log();
    std::size_t start = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
      // The last such call wins, so with several moves to that place only what followed the final
      // one is returned; with none, start stays 0 and every text counts.
      if (log[i] == "move 20 10") start = i + 1;  // the clear's last call
    }
    for (std::size_t i = start; i < log.size(); ++i) {
      if (log[i].starts_with("text ")) texts.push_back(log[i].substr(5));
    }
    return texts;
  }

  // The members below are built from the console and from each other, so their order matters: the
  // console comes first and the loop last.
  ScriptedConsole console;
  FakeBoundary boundary{console};
  MainScreen screen{console, boundary};
  // Never opened here.
  SerialLink link{PortTable(PortTableRoots{"/nonexistent/sys/class/tty", "/nonexistent/dev"}),
                  [] {}};
  EntryLoop loop{console, screen, link, boundary};
};

TEST_F(EntryLoopTest, KeysGoIntoTheLineAndTheLastCharacterIsEchoed) {
  struct Case {
    const char* what;
    std::vector<KeyEvent> keys;
    std::string line;  // ESC last: the entry ends the program
    std::vector<std::string> echo;
  };
  // A key without a character, such as scanKey(72), adds two bytes to the line, NUL and 'H' (72),
  // but only the 'H' is echoed. The expected strings with a NUL carry an explicit length because
  // the NUL would otherwise cut the literal short.
  const Case cases[] = {
      {"digits and Enter", {charKey('1'), charKey('2'), kEnter}, "12\r", {"1", "2", "\r"}},
      {"Enter alone", {kEnter}, "\r", {"\r"}},
      {"backspace is a character",
       {charKey('1'), charKey('\b'), charKey('2'), kEnter},
       "1\b2\r",
       {"1", "\b", "2", "\r"}},
      {"a key without a character", {scanKey(72), kEnter}, std::string("\0H\r", 3), {"H", "\r"}},
      {"a two-character key ending in CR", {scanKey(13)}, std::string("\0\r", 2), {"\r"}},
      {"ESC first", {kEsc}, "\x1b", {}},
      {"ESC after characters", {charKey('1'), charKey('2'), kEsc}, "12\x1b", {"1", "2"}},
      {"a two-character key ending in ESC",
       {charKey('5'), scanKey(27)},
       std::string("5\0\x1b", 3),
       {"5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigned in place, so the loop still works on the same object while the log and script of
    // the previous case are gone.
    console = ScriptedConsole();
    for (const KeyEvent& key : c.keys) console.script(key);
    EXPECT_EQ(loop.collectEntry(), c.line);
    EXPECT_EQ(echoes(), c.echo);  // ESC is never echoed
  }
}

TEST_F(EntryLoopTest, PollsThatGiveNothingAddNothing) {
  console.script(charKey('7'));
  console.script(kCtrlBreak);  // sets the break flag only; the poll gives nothing
  console.script(kEnter);
  EXPECT_EQ(loop.collectEntry(), "7\r");
  EXPECT_EQ(echoes(), (std::vector<std::string>{"7", "\r"}));
}

TEST_F(EntryLoopTest, TheLineHoldsUpTo32767Bytes) {
  constexpr std::size_t kMax = EntryLoop::kMaxEntryBytes;
  static_assert(kMax == 32767);
  // 32,766 digits and the CR make exactly 32,767 bytes, so the key that ends the entry is also the
  // one that fills the line.
  console.type(std::string(kMax - 1, '0') + "\r");
  const std::string line = loop.collectEntry().value_or("");
  EXPECT_EQ(line.size(), kMax);
  EXPECT_EQ(line.back(), '\r');
}

TEST_F(EntryLoopTest, AKeyBeyondTheBoundStopsWithOutOfStringSpace) {
  struct Case {
    const char* what;
    std::size_t typed;
    KeyEvent next;
  };
  const Case cases[] = {
      {"one character past", EntryLoop::kMaxEntryBytes, charKey('1')},
      {"a two-character key past", EntryLoop::kMaxEntryBytes - 1, scanKey(72)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console = ScriptedConsole();
    // No Enter is typed, so only the bound can end the entry: 32,767 digits plus one character, or
    // 32,766 plus the two bytes of scanKey(72), both come to 32,768.
    console.type(std::string(c.typed, '0'));
    console.script(c.next);
    EXPECT_EQ(stopRaisedBy([&] { (void)loop.collectEntry(); }), ErrorCode::kOutOfStringSpace);
  }
}

}  // namespace
}  // namespace kova::test
