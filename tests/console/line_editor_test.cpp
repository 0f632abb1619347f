/*
 * Feeds scripted key presses to readLine and checks what comes out: the field returned, the screen
 * cells, the cursor, the bells and the cursor shapes asked for. A script is built with << and
 * handed to a ScriptedHost, from which readLine pulls one key at a time until Enter accepts a line
 * or a break key stops it. Table cases go mostly through edit(), which takes a fresh screen and
 * host for each script, while tests of wrapping, scrolling and repeated calls prepare their own
 * screen. A script must end the edit itself, since the host throws when it runs dry.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/pc_keys.h"
#include "support/screen_text.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using namespace std::string_view_literals;
using test::kCtrlBreak;
using test::kEnter;
using test::kEsc;
using test::kF1;
using test::rowText;

// More keys of the standard PC encoding that the tests press.
const KeyEvent kBackspace = charKey('\b');
const KeyEvent kTab = charKey('\t');
const KeyEvent kHome = scanKey(71);
const KeyEvent kUp = scanKey(72);
const KeyEvent kLeft = scanKey(75);
const KeyEvent kRight = scanKey(77);
const KeyEvent kEnd = scanKey(79);
const KeyEvent kIns = scanKey(82);
const KeyEvent kDel = scanKey(83);
const KeyEvent kCtrlLeft = scanKey(115);
const KeyEvent kCtrlRight = scanKey(116);
const KeyEvent kCtrlEnd = scanKey(117);
const KeyEvent kF3 = scanKey(61, 3);
const KeyEvent kShiftF12 = scanKey(136, 12);
const KeyEvent kAltX = scanKey(45);
// Subtracts 64 to turn a letter into its control code: 'C' is 67, so ctrl('C') is 3, and ']' is
// 93, which gives 29. The argument must lie between '@' and '_'; a lower-case 'c' would give 35,
// an ordinary '#'.
KeyEvent ctrl(char letter) {
  return charKey(static_cast<char>(letter - '@'));
}

// A key script: text typed character by character, and single keys.
struct Keys {
  std::vector<KeyEvent> list;
  // Each byte becomes one key, including bytes above 127. Returning *this lets text and single
  // keys chain in typing order.
  Keys& operator<<(std::string_view text) {
    for (const char c : text) list.push_back(charKey(c));
    return *this;
  }
  Keys& operator<<(const KeyEvent& key) {
    list.push_back(key);
    return *this;
  }
};

// Thrown when readLine asks for more keys than the script holds, so an edit that misses its Enter
// fails instead of waiting for ever.
struct OutOfKeys {};

// Gives the scripted keys in order and records the cursor it is asked to show.
class ScriptedHost final : public LineInputHost {
 public:
  explicit ScriptedHost(Keys keys) : keys_(std::move(keys.list)) {}

  // The check comes before the increment, so next_ never passes keys_.size() and the unsigned
  // subtraction in keysLeft() cannot wrap.
  KeyEvent nextKey() override {
    if (next_ == keys_.size()) throw OutOfKeys{};
    return keys_[next_++];
  }
  // Records each call, not just each change of shape, so a needless repeat shows up as an extra
  // entry in shapes.
  void showCursor(bool insertMode) override {
    shapes.push_back(insertMode ? "insert" : "overwrite");
    visible = true;
  }
  void hideCursor() override { visible = false; }

  std::size_t keysLeft() const { return keys_.size() - next_; }

  std::vector<std::string> shapes;
  bool visible = false;

 private:
  std::vector<KeyEvent> keys_;
  std::size_t next_ = 0;
};

// resize also cuts a text longer than width, so callers must pass text that fits.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// readLine with the prompt "? " from row 1, column 1.
struct Edited {
  std::string field;
  std::string shown;  // row 1 after the prompt
  int bells;
};

// The prompt takes columns 1 and 2, so shown starts at column 3 and is 78 characters wide. It
// covers row 1 only; of a longer line, only the field holds the rest.
Edited edit(const Keys& keys) {
  ScreenModel screen;
  ScriptedHost host(keys);
  Edited result;
  result.field = readLine(screen, host, "? ");
  result.shown = rowText(screen, 1, 3);
  result.bells = screen.takeBells();
  return result;
}

// shown and field differ where outer blanks are trimmed: a tab inserted before "abc" puts eight
// spaces on the screen, but the field is "abc".
struct EditCase {
  const char* name;
  Keys keys;  // Enter is added
  std::string_view shown;
  std::string_view field;
  int bells = 0;
};

// Some keys do more than move or delete. Right at the end of the line types a space, and Backspace
// at the start deletes the character under the cursor. Words are runs of letters and digits: in
// "a1+-b" the first word left stops on b and the second on a. Refused keys ring once each, five in
// the last case, while ignored keys are silent.
TEST(ReadLine, EditingKeys) {
  // Tab stops lie every eight characters from the start of the line, not of the screen row: after
  // "ab" a tab types six spaces, and on a stop, after eight characters, it types eight more. In
  // overwrite mode the spaces replace text: from position 1 of "abcdefghij" seven spaces cover b
  // to h, X replaces i, and j stays.
  const EditCase cases[] = {
      {"typed", Keys() << "abc", "abc", "abc"},
      {"overwrite", Keys() << "abc" << kHome << "X", "Xbc", "Xbc"},
      {"insert", Keys() << "abc" << kHome << kIns << "XY", "XYabc", "XYabc"},
      {"Ctrl-R insert", Keys() << "abc" << kLeft << ctrl('R') << "X", "abXc", "abXc"},
      {"insert and back", Keys() << "abc" << kHome << kIns << "X" << kIns << "Y", "XYbc", "XYbc"},
      {"backspace", Keys() << "abc" << kBackspace, "ab", "ab"},
      {"backspace inside", Keys() << "abc" << kLeft << kBackspace, "ac", "ac"},
      {"backspace at start", Keys() << "abc" << kHome << kBackspace, "bc", "bc"},
      {"backspace empty", Keys() << kBackspace << "a", "a", "a"},
      {"del", Keys() << "abc" << kHome << kDel, "bc", "bc"},
      {"del at end", Keys() << "abc" << kDel, "abc", "abc"},
      {"left", Keys() << "abc" << kLeft << kLeft << "X", "aXc", "aXc"},
      {"left at start", Keys() << "ab" << kHome << kLeft << "X", "Xb", "Xb"},
      {"Ctrl-] and Ctrl-\\", Keys() << "abc" << ctrl(']') << ctrl(']') << ctrl('\\') << "X", "abX",
       "abX"},
      {"right", Keys() << "abc" << kHome << kRight << "X", "aXc", "aXc"},
      {"right at end types a space", Keys() << "ab" << kRight << kRight << "c", "ab  c", "ab  c"},
      {"home and end", Keys() << "abc" << kHome << "X" << kEnd << "Y", "XbcY", "XbcY"},
      {"Ctrl-K and Ctrl-N", Keys() << "abc" << ctrl('K') << "X" << ctrl('N') << "Y", "XbcY",
       "XbcY"},
      {"word left", Keys() << "one two three" << kCtrlLeft << "X", "one two Xhree",
       "one two Xhree"},
      {"word left twice", Keys() << "one two three" << ctrl('B') << ctrl('B') << "X",
       "one Xwo three", "one Xwo three"},
      {"word left inside a word", Keys() << "one two" << kLeft << kLeft << kCtrlLeft << "X",
       "one Xwo", "one Xwo"},
      {"word left over punctuation", Keys() << "a1+-b" << kCtrlLeft << kCtrlLeft << "X", "X1+-b",
       "X1+-b"},
      {"word right", Keys() << "one two three" << kHome << kCtrlRight << "X", "one Xwo three",
       "one Xwo three"},
      {"word right to the end", Keys() << "one two" << kHome << ctrl('F') << ctrl('F') << "X",
       "one twoX", "one twoX"},
      {"word right over punctuation", Keys() << "a+(b" << kHome << kCtrlRight << "X", "a+(X",
       "a+(X"},
      {"delete to end", Keys() << "abcdef" << kHome << kRight << kRight << kCtrlEnd, "ab", "ab"},
      {"Ctrl-E", Keys() << "abcdef" << kLeft << kLeft << ctrl('E') << "X", "abcdX", "abcdX"},
      {"esc erases", Keys() << "abc" << kEsc << "d", "d", "d"},
      {"Ctrl-U erases", Keys() << "abc" << kLeft << ctrl('U') << "d", "d", "d"},
      {"tab", Keys() << "ab" << kTab << "c", "ab      c", "ab      c"},
      {"tab on a stop", Keys() << "abcdefgh" << kTab << "c", "abcdefgh        c",
       "abcdefgh        c"},
      {"tab overwrites", Keys() << "abcdefghij" << kHome << kRight << kTab << "X", "a       Xj",
       "a       Xj"},
      {"tab inserts", Keys() << "abc" << kHome << kIns << kTab, "        abc", "abc"},
      {"control codes typed", Keys() << ctrl('A') << ctrl('D') << ctrl('Z'), "\x01\x04\x1a",
       "\x01\x04\x1a"},
      {"characters 127-255", Keys() << "\x7f\x82\xff", "\x7f\x82\xff", "\x7f\x82\xff"},
      {"ignored keys", Keys() << "a" << charKey('\n') << kF3 << kShiftF12 << "b", "ab", "ab"},
      {"refused keys ring", Keys() << "a" << kUp << ctrl('G') << ctrl('L') << kAltX << kF1 << "b",
       "ab", "ab", 5},
  };
  for (const EditCase& c : cases) {
    Keys keys = c.keys;
    keys << kEnter;
    const Edited result = edit(keys);
    // Comparing all 78 columns also proves that deleted characters were blanked on the screen and
    // not just dropped from the field.
    EXPECT_EQ(result.shown, padded(c.shown, 78)) << c.name;
    EXPECT_EQ(result.field, c.field) << c.name;
    EXPECT_EQ(result.bells, c.bells) << c.name;
  }
}

// Only keys that would make the line longer are refused, so overwriting inside a full line still
// works. A tab goes in whole or not at all: from 250 the next stop is 256, past the limit, so it
// rings once and the b lands right after the text. From 247 it needs one space, which fits and is
// then trimmed from the field.
TEST(ReadLine, LineIsLimitedTo255CharactersWithTheBell) {
  const std::string full(255, 'a');
  struct Case {
    const char* name;
    Keys keys;
    // An owning string, because some expected values are built from temporaries that a string_view
    // would outlive.
    std::string field;
    int bells;
  };
  const Case cases[] = {
      {"typing on", Keys() << full << "bc", full, 2},
      {"right at the end", Keys() << full << kRight, full, 1},
      {"insert", Keys() << full << kHome << kIns << "b", full, 1},
      {"overwrite inside", Keys() << full << kHome << "b", "b" + full.substr(1), 0},
      {"tab refused whole", Keys() << std::string(250, 'a') << kTab << "b",
       std::string(250, 'a') + "b", 1},
      {"tab that fits", Keys() << std::string(247, 'a') << kTab, std::string(247, 'a'), 0},
  };
  for (const Case& c : cases) {
    Keys keys = c.keys;
    keys << kEnter;
    const Edited result = edit(keys);
    EXPECT_EQ(result.field, c.field) << c.name;
    EXPECT_EQ(result.bells, c.bells) << c.name;
  }
}

TEST(ReadLine, PressEnterToContinueWaitsAfterThePrompt) {
  ScreenModel screen;
  screen.moveCursor(21, 1);
  // Enter alone is an accepted empty answer. The prompt has 23 characters, so the cursor waits in
  // column 24, and Enter neither moves it nor writes to row 22.
  ScriptedHost host(Keys() << kEnter);
  EXPECT_EQ(readLine(screen, host, "Press ENTER to continue"), "");
  EXPECT_EQ(rowText(screen, 21, 1, 24), "Press ENTER to continue ");
  EXPECT_EQ(screen.cursorRow(), 21);
  EXPECT_EQ(screen.cursorColumn(), 24);
  EXPECT_EQ(rowText(screen, 22), std::string(80, ' '));
}

TEST(ReadLine, EnterLeavesTheCursorWhereItWasAndHidesIt) {
  ScreenModel screen;
  // The text fills columns 3 to 6 and leaves the cursor in column 7; two steps left put it in
  // column 5, where Enter must leave it.
  ScriptedHost host(Keys() << "abcd" << kLeft << kLeft << kEnter);
  EXPECT_EQ(readLine(screen, host, "? "), "abcd");
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 5);
  EXPECT_FALSE(host.visible);
  EXPECT_EQ(host.shapes, std::vector<std::string>{"overwrite"});
}

TEST(ReadLine, CursorShapeFollowsTheMode) {
  ScreenModel screen;
  ScriptedHost host(Keys() << kIns << "a" << ctrl('R') << kEnter);
  readLine(screen, host, "");
  EXPECT_EQ(host.shapes, (std::vector<std::string>{"overwrite", "insert", "overwrite"}));
}

TEST(ReadLine, TheLineTakesTheCurrentColours) {
  ScreenModel screen;
  screen.setForeground(14);
  ScriptedHost host(Keys() << "ab" << kEnter);
  readLine(screen, host, "");
  EXPECT_EQ(screen.cell(1, 1), (Cell{'a', makeAttr(14, 0, false)}));
  EXPECT_EQ(screen.cell(1, 2), (Cell{'b', makeAttr(14, 0, false)}));
}

TEST(ReadLine, PromptIsOneItemForTheLineFitRule) {
  ScreenModel screen;
  // Seven characters from column 75 would end in column 81, so the whole prompt moves to row 4
  // instead of being split.
  screen.moveCursor(3, 75);
  ScriptedHost host(Keys() << "x" << kEnter);
  readLine(screen, host, "Value: ");
  EXPECT_EQ(rowText(screen, 4, 1, 8), "Value: x");
}

TEST(ReadLine, RedoFromStartOnACommaAndAskAgain) {
  ScreenModel screen;
  screen.moveCursor(5, 1);
  // The rejected line stays on row 5, the message takes row 6, and the prompt is written again on
  // row 7.
  ScriptedHost host(Keys() << "1,2" << kIns << kEnter << "3" << kEnter);
  EXPECT_EQ(readLine(screen, host, "? "), "3");
  EXPECT_EQ(rowText(screen, 5, 1, 6), "? 1,2 ");
  EXPECT_EQ(rowText(screen, 6, 1, 16), "Redo from start ");
  EXPECT_EQ(rowText(screen, 7, 1, 4), "? 3 ");
  EXPECT_EQ(screen.cursorRow(), 7);
  EXPECT_EQ(screen.cursorColumn(), 4);
  // Each pass starts afresh, in overwrite mode.
  EXPECT_EQ(host.shapes, (std::vector<std::string>{"overwrite", "insert", "overwrite"}));
}

// A quote that is the first non-blank character opens a quoted field, which keeps its commas and
// blanks; only blanks may follow the closing quote, and without one the field runs to the end of
// the line. Otherwise outer blanks are trimmed, a comma rejects the line, and a later quote is
// plain text, so it does not protect the comma in a"b,".
TEST(ReadLine, TheOneFieldRule) {
  struct Case {
    std::string_view typed;
    bool accepted;
    std::string_view field;
  };
  const Case cases[] = {
      {"", true, ""},
      {"   ", true, ""},
      {"  12 34  ", true, "12 34"},
      {"1,2", false, ""},
      {",", false, ""},
      {"\"1,2\"", true, "1,2"},
      {"  \"a, b \"   ", true, "a, b "},
      {"\"ab\"c", false, ""},
      {"\"ab\" ,", false, ""},
      {"\"ab", true, "ab"},
      {"\"a,b  ", true, "a,b  "},
      {"\"\"", true, ""},
      {"a\"b,\"", false, ""},
      {"a\"b", true, "a\"b"},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    // The spare answer tells the two outcomes apart: an accepted line leaves it unread, while a
    // rejected one makes readLine ask again and return "next".
    ScriptedHost host(Keys() << c.typed << kEnter << "next" << kEnter);
    const std::string field = readLine(screen, host, "? ");
    EXPECT_EQ(field, c.accepted ? c.field : "next") << c.typed;
    EXPECT_EQ(rowText(screen, 2, 1, 15) == "Redo from start", !c.accepted) << c.typed;
  }
}

TEST(ReadLine, TakesKeysFromTheHostInOrderUpToEnter) {
  ScreenModel screen;
  ScriptedHost host(Keys() << "ab" << kEnter << "cd" << kEnter << "e");
  EXPECT_EQ(readLine(screen, host, ""), "ab");
  // Nothing is read ahead past Enter: "cd", its Enter and "e" are still in the host.
  EXPECT_EQ(host.keysLeft(), 4u);
  EXPECT_EQ(readLine(screen, host, ""), "cd");
  EXPECT_EQ(host.keysLeft(), 1u);
}

TEST(ReadLine, CtrlCAndCtrlBreakStopAfterTheTypedText) {
  for (const KeyEvent& breakKey : {ctrl('C'), kCtrlBreak}) {
    ScreenModel screen;
    screen.moveCursor(10, 1);
    // Home puts the cursor in column 3, yet the break leaves it in column 6, just after "abc", so
    // later output cannot overwrite the text. The five keys of "more" and Enter stay unread.
    ScriptedHost host(Keys() << "abc" << kHome << breakKey << "more" << kEnter);
    EXPECT_TRUE(test::isBreakStop(test::stopRaisedBy([&] { readLine(screen, host, "? "); })));
    EXPECT_EQ(screen.cursorRow(), 10);
    EXPECT_EQ(screen.cursorColumn(), 6);
    EXPECT_FALSE(host.visible);
    EXPECT_EQ(host.keysLeft(), 5u);
  }
}

TEST(ReadLine, CtrlTSwitchesTheLabelLine) {
  ScreenModel screen;
  // Ctrl-T adds nothing to the line, and its setting lives in the screen, so the second readLine
  // call switches off what the first switched on.
  ScriptedHost host(Keys() << "a" << ctrl('T') << "b" << kEnter << ctrl('T') << kEnter);
  EXPECT_EQ(readLine(screen, host, ""), "ab");
  EXPECT_TRUE(screen.labelLineOn());
  EXPECT_EQ(rowText(screen, 25, 1, 10), "1       2 ");
  EXPECT_EQ(readLine(screen, host, ""), "");
  EXPECT_FALSE(screen.labelLineOn());
  EXPECT_EQ(rowText(screen, 25), std::string(80, ' '));
}

// A line longer than the rest of the row goes on in the rows below.
TEST(ReadLine, LongLinesContinueOnTheNextRow) {
  ScreenModel screen;
  const std::string text = std::string(78, 'a') + "bcdef";
  // Row 1 has room for 78 characters after the prompt, so inserting XY pushes two a's into row 2,
  // making it "aabcdef". Backspace with the cursor on f removes the e, and the cursor stays on f,
  // now in column 6.
  ScriptedHost host(Keys() << text << kHome << kIns << "XY" << kEnd << kLeft << kBackspace
                           << kEnter);
  EXPECT_EQ(readLine(screen, host, "? "), "XY" + std::string(78, 'a') + "bcdf");
  EXPECT_EQ(rowText(screen, 1), "? XY" + std::string(76, 'a'));
  EXPECT_EQ(rowText(screen, 2, 1, 8), "aabcdf  ");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 6);
}

// Rows 1-24 scroll once when the line goes past row 24, and never again while
// it is edited over the wrap.
TEST(ReadLine, LongLinesScrollAtRow24Once) {
  ScreenModel screen;
  screen.moveCursor(2, 1);
  screen.writeText("marker");
  screen.moveCursor(24, 1);
  const std::string text = std::string(78, 'a') + "bc";
  // The b is the first character past row 24 and causes the one scroll, which takes the marker to
  // row 1; a second would push it off the screen. The three backspaces bring the line back to 77
  // characters, so d fills row 23 and e crosses the wrap again.
  ScriptedHost host(Keys() << text << kHome << kIns << "X" << kDel << kEnd << kBackspace
                           << kBackspace << kBackspace << "de" << kCtrlLeft << kEnter);
  EXPECT_EQ(readLine(screen, host, "? "), "X" + std::string(76, 'a') + "de");
  EXPECT_EQ(rowText(screen, 1, 1, 6), "marker");
  EXPECT_EQ(rowText(screen, 23), "? X" + std::string(76, 'a') + "d");
  EXPECT_EQ(rowText(screen, 24, 1, 4), "e   ");
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.cursorColumn(), 3);
}

// A line that starts at the pending-wrap position (the prompt filled the row).
TEST(ReadLine, LineStartingAtThePendingWrapPosition) {
  ScreenModel screen;
  screen.moveCursor(2, 1);
  screen.writeText("marker");
  screen.moveCursor(24, 1);
  // The prompt leaves the cursor past column 80 with no scroll yet. Typing a scrolls once; after
  // that the line starts in row 24, column 1, and emptying and refilling it must not scroll again.
  ScriptedHost host(Keys() << "a" << kBackspace << "b" << kLeft << kDel << "c" << kEnter);
  EXPECT_EQ(readLine(screen, host, std::string(80, 'p')), "c");
  EXPECT_EQ(rowText(screen, 1, 1, 6), "marker");
  EXPECT_EQ(rowText(screen, 23), std::string(80, 'p'));
  EXPECT_EQ(rowText(screen, 24, 1, 2), "c ");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 2);
}

// Row 25 does not scroll: a line from there goes on in row 24, which scrolls.
TEST(ReadLine, LineFromRow25GoesOnInRow24) {
  ScreenModel screen;
  screen.moveCursor(25, 1);
  // The continuation lies above the start of the line, so Home has to go down from row 24 to row
  // 25 and End back up.
  ScriptedHost host(Keys() << std::string(78, 'a') << "bcd" << kHome << "X" << kEnd << kBackspace
                           << kEnter);
  EXPECT_EQ(readLine(screen, host, "? "), "X" + std::string(77, 'a') + "bc");
  EXPECT_EQ(rowText(screen, 25), "? X" + std::string(77, 'a'));
  EXPECT_EQ(rowText(screen, 24, 1, 3), "bc ");
  EXPECT_EQ(rowText(screen, 23), std::string(80, ' '));
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST(ReadLine, BreakAtTheEndOfAFullRowStandsAtThePendingWrap) {
  ScreenModel screen;
  ScriptedHost host(Keys() << std::string(78, 'a') << ctrl('C'));
  EXPECT_TRUE(test::isBreakStop(test::stopRaisedBy([&] { readLine(screen, host, "? "); })));
  EXPECT_EQ(screen.cursorRow(), 1);
  // Column 81 means that column 80 is filled and the wrap has not happened yet, so the row is
  // still 1.
  EXPECT_EQ(screen.cursorColumn(), 81);
}

}  // namespace
}  // namespace kova
