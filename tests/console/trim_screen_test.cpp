// The trim screen's layout: the fixed texts and boxes where the map puts
// them, fields blanked to their widths, the cursor back at the entry line,
// and the help pages within the rows and columns of a page.

#include "console/trim_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/trim_help_text.h"
#include "console/trim_screen_map.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace kova {
namespace {

using test::rowText;

// Draws the whole screen with the same four setup texts before each test, so a test starts from
// known rows and reads the result from the console's screen model.
class TrimScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.drawScreen({"ttyUSB0", "10000000 Hz", "6.8e-13 per count", "+-0.5 Hz"});
  }
  const ScreenModel& model() const { return console.screen(); }

  // Stands before screen, which is built on it.
  test::ScriptedConsole console;
  TrimScreen screen{console};
};

TEST_F(TrimScreenTest, FixedTextsAndBoxesStandWhereTheMapPutsThem) {
  EXPECT_EQ(rowText(model(), 2, 8, 74),
            "FEI FE-5680A 10 MHz Rubidium Standard: Offset Trim            KOVA4");
  EXPECT_EQ(rowText(model(), 5, 50, 64), "Unit on ttyUSB0");
  EXPECT_EQ(rowText(model(), 9, 50, 67), "Guard:    +-0.5 Hz");
  EXPECT_EQ(rowText(model(), 5, 8, 18), "Read back: ");
  EXPECT_EQ(rowText(model(), 12, 10, 21), "F1    = HELP");
  EXPECT_EQ(rowText(model(), 13, 10, 21), "ESC   = EXIT");
  // Borders in columns 8, 33 and 80 on rows 17-22.
  const std::string top =
      "\xDA" + std::string(24, '\xC4') + "\xC2" + std::string(46, '\xC4') + "\xBF";
  // The 24 and 46 line characters fill columns 9 to 32 and 34 to 79, between the corner in 8, the
  // junction in 33 and the corner in 80.
  EXPECT_EQ(rowText(model(), 17, 8, 80), top);
  for (int row = 18; row <= 21; ++row) {
    EXPECT_EQ(rowText(model(), row, 8, 8), "\xB3");
    EXPECT_EQ(rowText(model(), row, 33, 33), "\xB3");
    EXPECT_EQ(rowText(model(), row, 80, 80), "\xB3");
  }
  EXPECT_EQ(rowText(model(), 22, 33, 33), "\xC1");
  EXPECT_EQ(model().cell(17, 8).attr, makeAttr(7, 0, false));
  EXPECT_EQ(model().cell(2, 8).attr, makeAttr(14, 0, false));
  EXPECT_EQ(model().cursorRow(), 18);
  EXPECT_EQ(model().cursorColumn(), 10);
}

TEST_F(TrimScreenTest, FieldsAreBlankedCutAndLeaveTheCursorAtTheEntry) {
  screen.showFigures({"-1234567890", "B669FD2E", "-839506172.000", "-8395.0617200"});
  // Shorter figures over longer ones: the field is 24 wide, columns 19 to 42, so "5" needs 23
  // blanks after it or digits of the old value would remain.
  screen.showFigures({"5", "00000005", "+3.400", "+0.0000340"});
  EXPECT_EQ(rowText(model(), 5, 19, 42), "5" + std::string(23, ' '));
  EXPECT_EQ(model().cell(5, 19).attr, makeAttr(15, 0, false));
  // The 3 is an offset into the entry, which starts in column 10, so the cursor belongs in column
  // 13.
  screen.showEntry("=450ns/3600s", 3);
  EXPECT_EQ(model().cursorRow(), 18);
  EXPECT_EQ(model().cursorColumn(), 13);
  screen.showStored(std::string(40, 'x'));
  // Columns 19 to 49 hold 31 characters, so the 40 are cut to 29 and two dots.
  EXPECT_EQ(rowText(model(), 9, 19, 49), std::string(29, 'x') + "..");
  EXPECT_EQ(model().cursorColumn(), 13);
  screen.showRecord(std::vector<RecordLine>{{"12:00:01", "-2147483648", "-2147483648", "yes"}});
  // Two values of 11 characters still leave the border in column 80 untouched.
  EXPECT_EQ(rowText(model(), 18, 34, 80), " 12:00:01  -2147483648  -2147483648  yes      \xB3");
}

TEST_F(TrimScreenTest, MessagesWrapOverThreeRowsInTheirColours) {
  const std::string question(
      "The unit runs at -2147483648 until power-off; at start it held -2147483648. Store now? "
      "(Y/N, ESC to stay)");
  screen.showMessage(question, true);
  EXPECT_EQ(rowText(model(), 23, 8, 79).find("Store now?"), std::string::npos);
  // A row holds 72 characters. The first breaks after "held" at 62, because the next word would
  // take it to 75.
  EXPECT_EQ(rowText(model(), 24, 8, 52), "-2147483648. Store now? (Y/N, ESC to stay)   ");
  EXPECT_EQ(model().cell(24, 8).attr, makeAttr(14, 0, false));
  screen.showMessage(std::string(3 * 72 + 10, 'x'));  // what does not fit is left out
  // Without a blank to break at, the 226 characters are cut every 72; the third row is full and
  // the last ten are dropped.
  EXPECT_EQ(rowText(model(), 25, 8, 79), std::string(72, 'x'));
  screen.showMessage("");
  for (const int row : {23, 24, 25}) EXPECT_EQ(rowText(model(), row, 1, 80), std::string(80, ' '));
}

TEST(TrimHelpTextTest, EachPageFitsItsRowsAndColumns) {
  for (const auto page : trim_help_text::pages()) {
    int rows = 0;
    for (const help_text::HelpStep& step : page) {
      // Only row steps count towards the 20, so steps of other kinds may stand between them.
      if (step.op == help_text::HelpOp::kRow) {
        ++rows;
        EXPECT_LT(step.text.size(), 80u) << step.text;
      }
    }
    EXPECT_EQ(rows, 20);  // the pause on row 21
    EXPECT_EQ(page.back().op, help_text::HelpOp::kPause);
  }
}

}  // namespace
}  // namespace kova
