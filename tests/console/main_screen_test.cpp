#include "console/main_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "console/main_screen_map.h"
#include "support/example_setup.h"
#include "support/fake_boundary.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using test::FakeBoundary;
using test::rowText;
using test::ScriptedConsole;
using test::withoutBoundaries;

SetupBlock exampleSettings() {
  return SetupBlock{"1", test::kExampleRefHz, "2ABB4D86", test::kExampleWordsPerHz, {}};
}

std::string rep(int count, char c) {
  return std::string(static_cast<std::size_t>(count), c);
}

// The box rows, columns 8-62, in code page 437 bytes.
const std::string kTopBorder =
    "\xDA" + rep(16, '\xC4') + "\xC2" + rep(15, '\xC4') + "\xC2" + rep(20, '\xC4') + "\xBF";
const std::string kMiddleRow =
    "\xB3" + rep(16, ' ') + "\xB3" + rep(15, ' ') + "\xB3" + rep(20, ' ') + "\xB3";
const std::string kBottomBorder =
    "\xC0" + rep(16, '\xC4') + "\xC1" + rep(15, '\xC4') + "\xC1" + rep(20, '\xC4') + "\xD9";
const std::string kTitle = "FEI FE-5650A/FE-5680A Rubidium Signal Generator               KOVA4";
const std::string kHeader = "  FREQUENCY Hz     CMD SENT        HEX SENT";

class MainScreenTest : public ::testing::Test {
 protected:
  void redraw(const SetupBlock& settings) {
    EXPECT_TRUE(mainScreen.drawTitleLines());
    EXPECT_TRUE(mainScreen.drawSetupBlock(settings));
    EXPECT_TRUE(mainScreen.drawLegendAndBoxes());
  }
  // Console calls made from `mark` on.
  std::vector<std::string> callsSince(std::size_t mark) const {
    return withoutBoundaries({log.begin() + static_cast<long>(mark), log.end()});
  }

  ScriptedConsole console;
  FakeBoundary boundary{console};
  MainScreen mainScreen{console, boundary};
  ScreenModel& screen = console.screen();
  const std::vector<std::string>& log = console.log();
};

// --- The map after a redraw, cell by cell ---------------------------------

struct Placed {
  int row;
  int column;
  int colour;
  std::string text;
};

std::vector<Placed> exampleMap() {
  return {
      {2, 8, 14, kTitle},
      {4, 8, 14, std::string(screen_map::kCredit.text)},
      {5, 50, 2, "Connect Generator to COM1"},
      {6, 50, 2, "Useful Range: 1Hz - 19MHz "},
      {7, 50, 2, "Ref Freq:   8388608    Hz "},
      {8, 50, 2, "'F':        2ABB4D86   HEX"},
      {9, 50, 2, "Step Size:  0.01170093 Hz"},
      {12, 10, 14, "F1    = HELP"},
      {13, 10, 14, "ESC   = EXIT"},
      {13, 50, 14, "#nnn  = Hex entry"},
      {18, 8, 7, kHeader},
      {19, 8, 7, kTopBorder},
      {20, 8, 7, kMiddleRow},
      {21, 8, 7, kBottomBorder},
  };
}

// The redraw runs after start-up (colour 7) and after the help pages, which
// leave colour 15: the clear blanks in that colour, everything else is fixed.
class MainScreenMapTest : public MainScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(MainScreenMapTest, RedrawGivesTheMapCellByCell) {
  const int priorColour = GetParam();
  screen.setForeground(priorColour);
  redraw(exampleSettings());

  ScreenModel expected;
  expected.setForeground(priorColour);
  expected.clearScreen();
  for (const Placed& item : exampleMap()) {
    ASSERT_LE(item.column - 1 + static_cast<int>(item.text.size()), kColumns) << item.text;
    test::placeText(expected, item.row, item.column, item.text, item.colour);
  }
  EXPECT_TRUE(test::sameCells(screen, expected));
  EXPECT_EQ(screen.foreground(), 7);  // left current for the echo and the results
}

INSTANTIATE_TEST_SUITE_P(PriorColour, MainScreenMapTest, ::testing::Values(7, 15));

// Every colour, move and text is its own call: a label and its value are two
// items for the line-fit rule, "F=" and the word one.
TEST_F(MainScreenTest, RedrawCallOrder) {
  redraw(exampleSettings());
  // One line per screen row.
  // clang-format off
  const std::vector<std::string> expected = {
      "clear", "fg 14", "move 2 8", "text " + kTitle, "move 4 8",
      "text " + std::string(screen_map::kCredit.text), "fg 2",
      "move 5 50", "text Connect Generator to COM", "line 1",
      "move 6 50", "text Useful Range: 1Hz - 19MHz ",
      "move 7 50", "text Ref Freq:  ", "text  8388608 ", "text    Hz ",
      "move 8 50", "text 'F':        ", "text 2ABB4D86", "text    HEX",
      "move 9 50", "text Step Size: ", "text  0.01170093 Hz",
      "fg 14", "move 12 10", "text F1    = HELP", "move 13 10", "text ESC   = EXIT",
      "move 13 50", "text #nnn  = Hex entry",
      "fg 7", "move 18 8", "text " + kHeader, "move 19 8", "text " + kTopBorder,
      "move 20 8", "text " + kMiddleRow, "move 21 8", "text " + kBottomBorder,
  };
  // clang-format on
  EXPECT_EQ(withoutBoundaries(log), expected);
}

TEST_F(MainScreenTest, BoundaryBeforeEveryStep) {
  redraw(exampleSettings());
  EXPECT_TRUE(mainScreen.clearEntryBox());
  EXPECT_TRUE(mainScreen.writeSentFrequencyBox(" 10000000 "));
  EXPECT_TRUE(mainScreen.writeHexBox("32F0AA49"));
  EXPECT_EQ(test::callsWithoutBoundary(log), std::vector<std::size_t>{});
  // One more boundary than calls: the step size's division is a step too.
  EXPECT_EQ(boundary.calls(), static_cast<int>(withoutBoundaries(log).size()) + 1);
}

// A trapped key acts at a boundary: nothing after it is drawn.
TEST(MainScreenBoundaries, DrawingStopsAtAnyBoundary) {
  test::expectEveryBoundaryStopsTheDrawing([](ScriptedConsole& console, FakeBoundary& boundary) {
    MainScreen screen(console, boundary);
    return screen.drawTitleLines() && screen.drawSetupBlock(exampleSettings()) &&
           screen.drawLegendAndBoxes();
  });
}

// --- The setup block's edges -----------------------------------------------

struct PortCase {
  const char* name;
  std::string portText;
  int portRow;  // where the port text starts
  int portColumn;
  int cursorRow;  // after the port line, always in column 1
  friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
};

class PortLineTest : public MainScreenTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortLineTest, PortTextPlacement) {
  const PortCase& c = GetParam();
  SetupBlock settings = exampleSettings();
  settings.portText = c.portText;
  redraw(settings);

  EXPECT_EQ(rowText(screen, 5, 50, 73), "Connect Generator to COM");
  // What reached column 50 of row 6 is covered by the range line.
  const int last = c.portRow == 6 ? 49 : 80;
  const int shown = std::min<int>(static_cast<int>(c.portText.size()), last - c.portColumn + 1);
  EXPECT_EQ(rowText(screen, c.portRow, c.portColumn, c.portColumn + shown - 1),
            c.portText.substr(0, static_cast<std::size_t>(shown)));
  EXPECT_EQ(screen.cell(c.portRow, c.portColumn).attr, makeAttr(2, 0, false));
  if (c.portRow == 6) {
    EXPECT_EQ(screen.cell(5, 74).ch, ' ');
  }
  EXPECT_EQ(rowText(screen, 6, 50, 75), "Useful Range: 1Hz - 19MHz ");

  // The cursor as the range line's move found it.
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == "move 6 50") {
      EXPECT_EQ(console.cursorBefore(i).row, c.cursorRow);
      EXPECT_EQ(console.cursorBefore(i).column, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PortText, PortLineTest,
                         ::testing::Values(PortCase{"One", "1", 5, 74, 6},
                                           PortCase{"SevenFillsRow", "1234567", 5, 74, 6},
                                           PortCase{"EightWraps", "12345678", 6, 1, 7},
                                           PortCase{"LongReachesRangeLine", rep(60, 'A'), 6, 1, 7}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MainScreenTest, ZeroWordsPerHzStopsAfterStepSizeLabel) {
  SetupBlock settings = exampleSettings();
  settings.wordsPerHz = 0.0;
  EXPECT_TRUE(mainScreen.drawTitleLines());
  EXPECT_EQ(test::stopRaisedBy([&] { (void)mainScreen.drawSetupBlock(settings); }),
            ErrorCode::kDivisionByZero);
  EXPECT_EQ(withoutBoundaries(log).back(), "text Step Size: ");
  EXPECT_EQ(rowText(screen, 9, 50, 61), "Step Size:  ");
  EXPECT_EQ(screen.cursorRow(), 9);
  EXPECT_EQ(screen.cursorColumn(), 61);
}

// --- The result boxes --------------------------------------------------------

struct EchoCase {
  std::string echo;
  char column24;  // after the next clearEntryBox
  char column25;
};

TEST_F(MainScreenTest, EntryBoxBlanksColumns10To23) {
  const EchoCase cases[] = {
      {"123456789012345", '5', '\xB3'},  // 15th character survives in column 24
      {"1234567890123456", '5', '6'},    // 16th lands on the border
  };
  for (const EchoCase& c : cases) {
    redraw(exampleSettings());
    EXPECT_TRUE(mainScreen.clearEntryBox());
    EXPECT_EQ(screen.cursorRow(), 20);
    EXPECT_EQ(screen.cursorColumn(), 10);
    for (const char ch : c.echo) console.writeText(std::string(1, ch));
    const std::size_t mark = log.size();
    EXPECT_TRUE(mainScreen.clearEntryBox());
    EXPECT_EQ(callsSince(mark),
              (std::vector<std::string>{"move 20 10", "text " + rep(14, ' '), "move 20 10"}));
    EXPECT_EQ(rowText(screen, 20, 10, 23), rep(14, ' ')) << c.echo;
    EXPECT_EQ(screen.cell(20, 24).ch, static_cast<std::uint8_t>(c.column24)) << c.echo;
    EXPECT_EQ(screen.cell(20, 25).ch, static_cast<std::uint8_t>(c.column25)) << c.echo;
    EXPECT_EQ(screen.cursorColumn(), 10);
  }
}

struct ResultCase {
  std::string valueText;  // formatListItem of the value
  std::string hexText;
  std::string columns25To62;  // row 20 afterwards
};

// Run in order: columns 40-42 keep what a long value left there.
TEST_F(MainScreenTest, ResultBoxesInSequence) {
  const std::string bar = "\xB3";
  const ResultCase cases[] = {
      {" 10000000 ", "32F0AA49",
       bar + " " + " 10000000 " + " " + "   " + bar + " " + "F=32F0AA49" + rep(9, ' ') + bar},
      // 16 characters: the value runs over the border in column 41.
      {" 1234567.891234 ", "0F0F0F0F",
       bar + " " + " 1234567.891234 " + "F=0F0F0F0F" + rep(9, ' ') + bar},
      {" 0 ", "00000000",
       bar + " " + " 0 " + " " + rep(9, ' ') + "34 " + "F=00000000" + rep(9, ' ') + bar},
      {" 25000000 ", "BAD VALUE!",
       bar + " " + " 25000000 " + " " + "  " + "34 " + "F=BAD VALUE!" + rep(7, ' ') + bar},
  };
  redraw(exampleSettings());
  for (const ResultCase& c : cases) {
    const std::size_t mark = log.size();
    EXPECT_TRUE(mainScreen.writeSentFrequencyBox(c.valueText));
    EXPECT_TRUE(mainScreen.writeHexBox(c.hexText));
    const std::vector<std::string> expectedCalls = {
        "move 20 27", "text " + rep(13, ' '), "move 20 27", "text " + c.valueText, "text  ",
        "move 20 43", "text " + rep(17, ' '), "move 20 43", "text F=" + c.hexText,
    };
    EXPECT_EQ(callsSince(mark), expectedCalls);
    ASSERT_EQ(c.columns25To62.size(), 38u);
    EXPECT_EQ(rowText(screen, 20, 25, 62), c.columns25To62) << c.valueText;
    EXPECT_EQ(screen.cursorRow(), 20);
    EXPECT_EQ(screen.cursorColumn(), 43 + 2 + static_cast<int>(c.hexText.size()));
  }
}

}  // namespace
}  // namespace kova
