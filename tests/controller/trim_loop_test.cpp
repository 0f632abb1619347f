// The trim screen's flow against a fake unit, through a scripted console:
// what is sent, what the figures show, the questions and the ends.

#include "controller/trim_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/pc_keys.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace kova {
namespace {

using test::rowText;
using test::ScriptedConsole;

const KeyEvent kUp = scanKey(72);
const KeyEvent kDown = scanKey(80);
const KeyEvent kPgUp = scanKey(73);
const KeyEvent kPgDn = scanKey(81);
const KeyEvent kLeft = scanKey(75);
const KeyEvent kF5 = test::functionKey(5);
const KeyEvent kF6 = test::functionKey(6);
const KeyEvent kF7 = test::functionKey(7);
const KeyEvent kF8 = test::functionKey(8);

// A unit with an offset in RAM and one in EEPROM, and the calls it got as
// "set N", "store N", "read". It can go silent, and can have keys pressed
// while a set is on the wire.
class FakeTrimUnit final : public TrimUnit {
 public:
  // Both copies start equal, as after power-on, so a run that changes nothing has nothing to ask
  // about when it quits.
  explicit FakeTrimUnit(std::int32_t offset) : ram(offset), eeprom(offset) {}

  std::optional<std::string> open() override { return refusal; }
  std::optional<std::int32_t> readOffset() override {
    calls.push_back("read");
    if (silent) return std::nullopt;
    return ram;
  }
  std::optional<std::int32_t> setOffset(std::int32_t offset) override {
    calls.push_back("set " + std::to_string(offset));
    // The exchange empties the hook before calling it, so a second set caused by the hook does not
    // fire it again. It runs before the silence check, which lets a hook silence the unit for the
    // very set that is under way.
    if (duringSet) std::exchange(duringSet, {})();
    if (silent) return std::nullopt;
    // The RAM value changes only when the unit answers; a silent unit keeps its old offset, and
    // the caller gets no value.
    ram = offset;
    return ram;
  }
  // A store that succeeds writes both copies, so RAM and EEPROM agree afterwards. A silent unit
  // changes neither and reports the failure in the result's text.
  StoreResult storeOffset(std::int32_t offset, std::optional<std::int32_t>) override {
    calls.push_back("store " + std::to_string(offset));
    if (silent) return {false, std::nullopt, "kova4: no reply to the read-back"};
    ram = eeprom = offset;
    return {true, ram, "Offset " + std::to_string(offset) + " stored: confirmed."};
  }
  std::string failure() const override { return "kova4: no reply to 2D 04 00 29 within 2 s\n"; }
  std::string portName() const override { return "simulator"; }

  std::int32_t ram;
  std::int32_t eeprom;
  bool silent = false;
  std::optional<std::string> refusal;
  std::function<void()> duringSet;  // once, during the next set
  std::vector<std::string> calls;
};

// Each test scripts its keys first and then calls run(), which drives a new TrimLoop over the
// fixture's console and unit. The script must hold enough keys to end the run, because polling
// past its end throws ScriptEnded. Console log and unit calls pile up over runs, so tests that
// loop over cases replace both objects each time.
class TrimLoopTest : public ::testing::Test {
 protected:
  TrimEnd run(bool force = false) {
    std::string error;
    // With neither scale argument given, the default applies: 6.8e-13 per count at 10 MHz, or
    // 6.8e-6 Hz per count. The expected numbers in the tests rest on it. The clock is fixed so
    // that the time shown with a store can be compared.
    TrimSetup setup{*parseOffsetScale(std::nullopt, std::nullopt, error), force, true,
                    [] { return std::string("12:00:00"); }};
    TrimLoop loop(console, unit, std::move(setup));
    const TrimEnd end = loop.run();
    // Not reached when run() throws, so the summary then still holds its earlier text.
    summary = loop.summary();
    return end;
  }
  // The calls after the start's read.
  std::vector<std::string> sent() const {
    // Skipping the first call needs at least one to be there, so use this only after a run that
    // got as far as reading the offset.
    return std::vector<std::string>(unit.calls.begin() + 1, unit.calls.end());
  }
  // The message rows as one text, their ends trimmed and joined by a blank.
  std::string message() const {
    std::string text;
    for (const int row : {23, 24, 25}) {
      std::string line = rowText(console.screen(), row, 8, 79);
      // On a blank row the search returns npos, and adding 1 wraps it to 0, so the whole row is
      // erased and adds no separator.
      line.erase(line.find_last_not_of(' ') + 1);
      if (!text.empty() && !line.empty()) text += ' ';
      text += line;
    }
    return text;
  }
  // Whether any text written in the run holds `part`.
  bool written(std::string_view part) const {
    // The log keeps texts that later output has overwritten, which a look at the final screen
    // would miss.
    for (const std::string& entry : console.log()) {
      if (entry.starts_with("text ") && entry.find(part) != std::string::npos) return true;
    }
    return false;
  }
  void keys(std::initializer_list<KeyEvent> pressed) {
    for (const KeyEvent& key : pressed) console.script(key);
  }

  ScriptedConsole console;
  FakeTrimUnit unit{0};
  std::string summary;
};

TEST_F(TrimLoopTest, StartShowsTheOffsetReadInItsFourForms) {
  unit.ram = unit.eeprom = -1234;
  keys({test::kEsc});
  EXPECT_EQ(run(), TrimEnd::kQuit);
  const ScreenModel& screen = console.screen();
  EXPECT_EQ(rowText(screen, 5, 8, 30), "Read back: -1234       ");
  // -1234 in two's complement is FFFFFB2E; times 6.8e-13 it is -839.120 ppt, and at 10 MHz that
  // makes -0.0083912 Hz.
  EXPECT_EQ(rowText(screen, 6, 19, 26), "FFFFFB2E");
  EXPECT_EQ(rowText(screen, 7, 19, 26), "-839.120");
  EXPECT_EQ(rowText(screen, 8, 19, 28), "-0.0083912");
  EXPECT_EQ(rowText(screen, 8, 50, 65), "At start: -1234 ");
  EXPECT_EQ(rowText(screen, 6, 50, 70), "Nominal:  10000000 Hz");
  EXPECT_EQ(rowText(screen, 7, 50, 76), "Scale:    6.8e-13 per count");
  EXPECT_EQ(rowText(screen, 10, 19, 39), "10 counts = 6.800 ppt");
  EXPECT_TRUE(sent().empty());  // nothing changed: no question, nothing sent
  EXPECT_EQ(summary,
            "kova4: the unit runs at offset -1234 until power-off; nothing stored "
            "in this run.\n");
}

// Each step key at each step size: one set, the read-back shown.
TEST_F(TrimLoopTest, StepsAtEachSize) {
  struct Case {
    std::vector<KeyEvent> keys;
    std::int32_t offset;
  };
  // The step starts at 10 counts. F7 divides it by ten and stops at 1, F8 multiplies it by ten and
  // stops at 1000, as the cases with one press too many show. The page keys move ten steps, so F8
  // twice and PgDn give -10000.
  const Case cases[] = {
      {{kUp}, 10},
      {{kDown}, -10},
      {{kPgUp}, 100},
      {{kPgDn}, -100},
      {{kF7, kUp}, 1},
      {{kF7, kF7, kDown}, -1},
      {{kF8, kUp}, 100},
      {{kF8, kF8, kPgDn}, -10000},
      {{kF8, kF8, kF8, kUp}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    console = ScriptedConsole();
    unit = FakeTrimUnit(0);
    for (const KeyEvent& key : c.keys) console.script(key);
    // The offset now differs from the one at start, so quitting asks about storing, and the n
    // declines.
    keys({test::kEsc, charKey('n')});
    EXPECT_EQ(run(), TrimEnd::kQuit);
    EXPECT_EQ(sent(), std::vector<std::string>{"set " + std::to_string(c.offset)});
    EXPECT_EQ(
        rowText(console.screen(), 5, 19, 18 + static_cast<int>(std::to_string(c.offset).size())),
        std::to_string(c.offset));
    EXPECT_EQ(rowText(console.screen(), 18, 45, 57),
              std::to_string(c.offset) + std::string(13 - std::to_string(c.offset).size(), ' '));
  }
}

// Up held while the unit answers: the keys that came meanwhile go out as one
// frame with their sum, not one frame each.
TEST_F(TrimLoopTest, KeysDuringAnExchangeAreMergedIntoOneTarget) {
  // The 25 presses arrive while set 10 is still unanswered. They add 250 to that target, hence one
  // further set to 260.
  unit.duringSet = [this] {
    for (int i = 0; i < 25; ++i) console.press(kUp);
  };
  keys({kUp, test::kEsc, charKey('n')});
  run();
  EXPECT_EQ(sent(), (std::vector<std::string>{"set 10", "set 260"}));
  EXPECT_EQ(unit.ram, 260);
}

TEST_F(TrimLoopTest, TypedValuesInEachUnit) {
  struct Case {
    std::string text;
    std::int32_t offset;
  };
  // At 6.8e-6 Hz per count, 1.5 mHz is 220.6 counts and rounds to 221, and 0.001 Hz is 147.06 and
  // gives 147. As a ratio, -0.2 ppb is -294.1 counts and 3 ppt is 4.4.
  const Case cases[] = {
      {"-190", -190}, {"1.5mHz", 221}, {"-0.2ppb", -294}, {"3ppt", 4}, {"0.001 Hz", 147},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    console = ScriptedConsole();
    unit = FakeTrimUnit(0);
    console.type(c.text + "\r");
    keys({test::kEsc, charKey('n')});
    run();
    EXPECT_EQ(sent(), std::vector<std::string>{"set " + std::to_string(c.offset)});
    EXPECT_EQ(rowText(console.screen(), 18, 10, 31), std::string(22, ' '));  // entry cleared
  }
}

TEST_F(TrimLoopTest, EntryLineEditsWithLeftAndBackspace) {
  console.type("-19");
  // Two moves left put the cursor between the minus and the 1. The 5 is inserted there;
  // overwriting would give -59.
  keys({kLeft, kLeft});
  console.type("5\r");  // "-519"
  keys({test::kEsc, charKey('n')});
  run();
  EXPECT_EQ(sent(), std::vector<std::string>{"set -519"});
}

TEST_F(TrimLoopTest, BadTextAndTheGuardSendNothing) {
  struct Case {
    std::string text;
    std::string shown;  // the start of the message
  };
  // 1 Hz is 147058.8 counts, rounded to 147059, and the message converts that back to 1.0000012
  // Hz, which is beyond the 0.5 Hz guard.
  const Case cases[] = {
      {"12x", "'12x': a count is whole digits"},
      {"1Hz", "'1Hz': 147059 counts are 1.0000012 Hz"},
      {"=abc", "'abc' "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    console = ScriptedConsole();
    unit = FakeTrimUnit(0);
    console.type(c.text + "\r");
    keys({test::kEsc});
    EXPECT_EQ(run(), TrimEnd::kQuit);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(message().substr(0, c.shown.size()), c.shown);
    // A refused entry stays on its line, where an accepted one is cleared.
    EXPECT_EQ(rowText(console.screen(), 18, 10, 9 + static_cast<int>(c.text.size())), c.text);
  }
}

TEST_F(TrimLoopTest, ForceLiftsTheGuard) {
  console.type("1Hz\r");
  keys({test::kEsc, charKey('n')});
  run(true);
  EXPECT_EQ(sent(), std::vector<std::string>{"set 147059"});
}

TEST_F(TrimLoopTest, StepsStopAtTheGuard) {
  unit.ram = unit.eeprom = 73520;  // 73529 counts are the last within 0.5 Hz
  // The first Up aims at 73530, which would be 0.500004 Hz, so it is cut to 73529. The second has
  // no room left and sends nothing.
  keys({kUp, kUp, test::kEsc, charKey('n')});
  run();
  EXPECT_EQ(sent(), std::vector<std::string>{"set 73529"});
  EXPECT_TRUE(written("The offset is at the +-0.5 Hz guard (--force allows more)."));
  EXPECT_TRUE(written("\a"));
}

TEST_F(TrimLoopTest, MeasurementProposesTheCorrectedOffsetAndAsks) {
  struct Case {
    char answer;
    std::vector<std::string> sent;
  };
  // A reading 0.0012 Hz high is 176.5 counts too many, so the correction is -176. It goes out only
  // after a y.
  const Case cases[] = {{'y', {"set -176"}}, {'n', {}}};
  for (const Case& c : cases) {
    console = ScriptedConsole();
    unit = FakeTrimUnit(0);
    console.type("=10000000.0012\r");
    console.script(charKey(c.answer));
    keys({test::kEsc, charKey('n')});
    run();
    EXPECT_EQ(sent(), c.sent);
  }
  console = ScriptedConsole();
  unit = FakeTrimUnit(0);
  console.type("=1.2e-10\r");
  // The script ends at the question, and the exception leaves the proposal on the screen to be
  // examined. The fractional error 1.2e-10 leads to the same -176 as the frequency did.
  EXPECT_THROW(run(), test::ScriptEnded);  // waiting for the answer
  EXPECT_NE(message().find("Corrected offset -176 (change -176"), std::string::npos) << message();
  EXPECT_NE(message().find("Send it? (Y/N)"), std::string::npos);
}

TEST_F(TrimLoopTest, StoreAsksAndStoresOnlyOnYes) {
  keys({kUp, kF5});
  console.type("n");
  keys({kF5});
  console.type("y");
  keys({test::kEsc});  // stored: no question
  EXPECT_EQ(run(), TrimEnd::kQuit);
  EXPECT_EQ(sent(), (std::vector<std::string>{"set 10", "store 10"}));
  EXPECT_EQ(unit.eeprom, 10);
  EXPECT_EQ(rowText(console.screen(), 9, 8, 32), "Stored:    10 at 12:00:00");
  EXPECT_EQ(rowText(console.screen(), 18, 71, 73), "yes");
  EXPECT_EQ(summary,
            "kova4: the unit runs at offset 10 until power-off; stored in its EEPROM in "
            "this run: 10.\n");
}

TEST_F(TrimLoopTest, F6SetsTheOffsetReadAtStart) {
  unit.ram = unit.eeprom = 500;
  // No answer is scripted after Esc: F6 has brought the offset back to its starting value, so
  // quitting must not ask.
  keys({kUp, kUp, kF6, test::kEsc});
  run();
  // Each step went out before the next key came.
  EXPECT_EQ(sent(), (std::vector<std::string>{"set 510", "set 520", "set 500"}));
}

TEST_F(TrimLoopTest, QuitAsksWhenRamDiffersFromWhatIsStored) {
  struct Case {
    std::vector<KeyEvent> answers;
    TrimEnd end;
    std::vector<std::string> sent;
  };
  // A capital Y counts as yes. In the last case Esc at the question returns to the trim screen,
  // Down restores 0, and the second Esc then quits without asking.
  const Case cases[] = {
      {{charKey('n')}, TrimEnd::kQuit, {"set 10"}},
      {{charKey('Y')}, TrimEnd::kQuit, {"set 10", "store 10"}},
      {{test::kEsc, kDown, test::kEsc}, TrimEnd::kQuit, {"set 10", "set 0"}},
  };
  for (const Case& c : cases) {
    console = ScriptedConsole();
    unit = FakeTrimUnit(0);
    keys({kUp, test::kF2});
    for (const KeyEvent& key : c.answers) console.script(key);
    EXPECT_EQ(run(), c.end);
    EXPECT_EQ(sent(), c.sent);
  }
  console = ScriptedConsole();
  unit = FakeTrimUnit(0);
  keys({kUp, test::kEsc});
  EXPECT_THROW(run(), test::ScriptEnded);  // waiting for the answer
  EXPECT_EQ(message(),
            "The unit runs at 10 until power-off; at start it held 0. Store now? (Y/N, ESC to "
            "stay)");
}

TEST_F(TrimLoopTest, HelpShowsTwoPagesAndRedraws) {
  keys({test::kF1, test::kEsc});
  run();
  int pauses = 0;
  // The comparison yields 0 or 1, so the sum counts the pauses, one for each help page.
  for (const std::string& entry : console.log()) pauses += entry == "read Press ENTER to continue";
  EXPECT_EQ(pauses, 2);
  EXPECT_EQ(rowText(console.screen(), 5, 8, 24), "Read back: 0     ");
  EXPECT_EQ(rowText(console.screen(), 2, 70, 74), "KOVA4");
}

TEST_F(TrimLoopTest, AUnitThatGoesSilentIsShownAndNotClaimed) {
  unit.duringSet = [this] { unit.silent = true; };
  // With the offset unknown there is nothing to offer for storing, so Esc must quit without a
  // question; one would run the script dry and throw.
  keys({kUp, test::kEsc});
  EXPECT_EQ(run(), TrimEnd::kQuit);
  EXPECT_EQ(rowText(console.screen(), 5, 19, 27), "no answer");
  EXPECT_EQ(rowText(console.screen(), 6, 19, 26), std::string(8, ' '));
  EXPECT_EQ(rowText(console.screen(), 18, 58, 66), "no answer");
  EXPECT_NE(message().find("no reply to 2D 04 00 29"), std::string::npos);
  EXPECT_EQ(summary,
            "kova4: the unit's offset is not known (it stopped answering); nothing "
            "stored in this run.\n");
}

TEST_F(TrimLoopTest, NoAnswerAtStartEndsAfterAKey) {
  unit.silent = true;
  // No key is scripted, so the run must end without polling the keyboard even once.
  EXPECT_EQ(run(), TrimEnd::kNoUnit);
  EXPECT_EQ(console.log().back(), "waitKey");
  // The screen shows the failure without its program prefix and line end, while the summary keeps
  // both.
  EXPECT_EQ(message(), "no reply to 2D 04 00 29 within 2 s Hit any key to return to system");
  EXPECT_EQ(summary, "kova4: no reply to 2D 04 00 29 within 2 s\n");
}

}  // namespace
}  // namespace kova
