#include "console/help_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_boundary.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace kova {
namespace {

using test::Diverted;
using test::FakeBoundary;
using test::rowText;
using test::ScriptedConsole;
using test::withoutBoundaries;

constexpr int kFree = -1;  // a text of our own choosing: any length up to 79

// One row of a page: the colour current when it is written, its leading
// spaces and its length (0 for an empty row).
struct RowExpectation {
  int colour;
  int leading;
  int chars;
};

constexpr RowExpectation kEmpty15{15, 0, 0};

// Rows 1-20 of each page, five to a line.
// clang-format off
const RowExpectation kPages[4][20] = {
    {{14, 0, 0}, {14, 7, 60}, {14, 0, 0}, {14, 7, kFree}, {14, 0, 0},
     {15, 1, 74}, {15, 1, 63}, kEmpty15, {15, 1, 76}, {15, 1, 70},
     {15, 1, kFree}, {15, 11, kFree}, {15, 11, kFree}, kEmpty15, {15, 1, 55},
     kEmpty15, {15, 1, 75}, {15, 1, 73}, {15, 1, 26}, kEmpty15},
    {kEmpty15, {15, 5, 59}, {15, 5, 78}, {15, 5, 74}, kEmpty15,
     {15, 1, 72}, {15, 1, 67}, kEmpty15, {15, 5, 43}, kEmpty15,  // row 9 ends in colour 15
     {15, 1, 70}, {15, 1, 75}, kEmpty15, {15, 1, 74}, {15, 1, 78},
     {15, 1, 79}, kEmpty15, kEmpty15, kEmpty15, kEmpty15},
    {kEmpty15, {15, 1, 75}, {15, 1, 73}, {15, 0, 44}, kEmpty15,
     {15, 1, 76}, {15, 1, 72}, {15, 1, 73}, {15, 1, 70}, {15, 1, 62},
     kEmpty15, {15, 1, 73}, {15, 1, 76}, {15, 1, 77}, {15, 1, 70},
     kEmpty15, {15, 1, 73}, {15, 1, 72}, {15, 1, 17}, kEmpty15},
    {kEmpty15, {15, 1, 71}, {15, 1, 71}, {15, 1, 68}, kEmpty15,
     {15, 1, 72}, {15, 1, 75}, {15, 1, 29}, kEmpty15, kEmpty15,
     kEmpty15, kEmpty15, kEmpty15, {14, 0, 0}, {14, 1, kFree},
     {14, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}},
};
// clang-format on

// A page as the log shows it: the rows written after its clear (pieces
// joined), the colour current at each, and the calls before its clear.
struct LoggedPage {
  std::vector<std::string> beforeClear;
  std::vector<std::string> rows;
  std::vector<int> rowColours;
  std::string pause;  // the readLine call
  int pauseRow = 0;
  int pauseColumn = 0;
};

std::vector<LoggedPage> splitPages(const ScriptedConsole& console, int startColour) {
  std::vector<LoggedPage> pages(1);
  int colour = startColour;
  bool cleared = false;
  std::string pending;
  const std::vector<std::string>& log = console.log();
  for (std::size_t i = 0; i < log.size(); ++i) {
    const std::string& what = log[i];
    LoggedPage& page = pages.back();
    if (test::isBoundary(what)) continue;
    if (what.rfind("fg ", 0) == 0) colour = std::stoi(what.substr(3));
    if (what == "clear") {
      cleared = true;
    } else if (!cleared) {
      page.beforeClear.push_back(what);
    } else if (what.rfind("text ", 0) == 0) {
      pending += what.substr(5);
    } else if (what.rfind("line ", 0) == 0) {
      page.rows.push_back(pending + what.substr(5));
      page.rowColours.push_back(colour);
      pending.clear();
    } else if (what.rfind("read ", 0) == 0) {
      page.pause = what;
      page.pauseRow = console.cursorBefore(i).row;
      page.pauseColumn = console.cursorBefore(i).column;
      pages.emplace_back();
      cleared = false;
    }
  }
  return pages;  // the last entry holds what came after the fourth pause
}

class HelpPagesTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
  FakeBoundary boundary{console};
  HelpPages help{console, boundary};
  const ScreenModel& screen = console.screen();
  const std::vector<std::string>& log = console.log();
};

TEST_F(HelpPagesTest, EveryRowAsItsTableSays) {
  help.showHelpPages();
  const std::vector<LoggedPage> pages = splitPages(console, 7);
  ASSERT_EQ(pages.size(), 5u);
  ASSERT_EQ(console.screensAtPauses().size(), 4u);

  for (int p = 0; p < 4; ++p) {
    const LoggedPage& page = pages[p];
    const ScreenModel& shown = console.screensAtPauses()[p];
    ASSERT_EQ(page.rows.size(), 20u) << "page " << p + 1;
    for (int r = 0; r < 20; ++r) {
      const RowExpectation& expected = kPages[p][r];
      const std::string& text = page.rows[r];
      const int row = r + 1;
      SCOPED_TRACE("page " + std::to_string(p + 1) + " row " + std::to_string(row));
      EXPECT_EQ(page.rowColours[r], expected.colour);
      if (expected.chars == kFree) {
        EXPECT_GT(text.size(), static_cast<std::size_t>(expected.leading));
        EXPECT_LT(text.size(), 80u);
      } else {
        EXPECT_EQ(text.size(), static_cast<std::size_t>(expected.chars)) << text;
      }
      if (!text.empty()) {
        EXPECT_EQ(text.find_first_not_of(' '), static_cast<std::size_t>(expected.leading)) << text;
      }
      EXPECT_EQ(rowText(shown, row), text + std::string(80 - text.size(), ' '));
      for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
        if (p == 1 && row == 9) continue;  // three colours, checked below
        EXPECT_EQ(shown.cell(row, column).attr, makeAttr(expected.colour, 0, false)) << column;
      }
    }
    // The pause: the prompt from row 21, column 1, in colour 2.
    EXPECT_EQ(page.pause, "read Press ENTER to continue");
    EXPECT_EQ(page.pauseRow, 21);
    EXPECT_EQ(page.pauseColumn, 1);
    EXPECT_EQ(rowText(shown, 21, 1, 23), "Press ENTER to continue");
    for (int column = 1; column <= 23; ++column) {
      EXPECT_EQ(shown.cell(21, column).attr, makeAttr(2, 0, false));
    }
    EXPECT_EQ(shown.cursorRow(), 21);
    EXPECT_EQ(shown.cursorColumn(), 24);
  }

  // Page 1 clears in the colour it finds; the others set 15 first.
  EXPECT_EQ(pages[0].beforeClear, std::vector<std::string>{});
  EXPECT_EQ(console.screensAtPauses()[0].cell(1, 1).attr, makeAttr(7, 0, false));
  for (int p = 1; p < 4; ++p) {
    EXPECT_EQ(pages[p].beforeClear, std::vector<std::string>{"fg 15"}) << p + 1;
    EXPECT_EQ(console.screensAtPauses()[p].cell(1, 1).attr, makeAttr(15, 0, false));
  }
  // After the last pause: colour 15 and nothing else.
  EXPECT_EQ(pages[4].beforeClear, std::vector<std::string>{"fg 15"});
  EXPECT_EQ(screen.foreground(), 15);
}

TEST_F(HelpPagesTest, PageOneFreeTexts) {
  help.showHelpPages();
  const std::vector<LoggedPage> pages = splitPages(console, 7);
  ASSERT_GE(pages.size(), 4u);
  const std::vector<std::string>& rows = pages[0].rows;
  ASSERT_EQ(rows.size(), 20u);
  const std::string ending = "For more information, see:";
  ASSERT_GE(rows[10].size(), ending.size());
  EXPECT_EQ(rows[10].substr(rows[10].size() - ending.size()), ending);
  EXPECT_EQ(rows[9].substr(rows[9].size() - 12), "suggested by");
  EXPECT_NE(rows[11], rows[12]);  // two different references
}

TEST_F(HelpPagesTest, PageTwoRowNineInThreeColours) {
  help.showHelpPages();
  const ScreenModel& page2 = console.screensAtPauses().at(1);
  EXPECT_EQ(rowText(page2, 9, 1, 43), "     R=50255057.204640Hz F=2ABB4D8600000000");
  struct Run {
    int first;
    int last;
    int colour;
  };
  for (const Run& run : {Run{1, 27, 15}, Run{28, 35, 14}, Run{36, 43, 15}}) {
    for (int column = run.first; column <= run.last; ++column) {
      EXPECT_EQ(page2.cell(9, column).attr, makeAttr(run.colour, 0, false)) << column;
    }
  }
}

TEST_F(HelpPagesTest, BoundaryBeforeEveryStep) {
  help.showHelpPages();
  EXPECT_EQ(test::callsWithoutBoundary(log), std::vector<std::size_t>{});
  EXPECT_EQ(boundary.calls(), static_cast<int>(withoutBoundaries(log).size()));
}

// F2 at any boundary ends the pages there: no further row, colour or pause.
TEST_F(HelpPagesTest, PagesStopAtAnyBoundary) {
  help.showHelpPages();
  const std::vector<std::string> full = log;
  const int total = boundary.calls();
  for (int n = 1; n <= total; ++n) {
    ScriptedConsole otherConsole;
    FakeBoundary otherBoundary(otherConsole);
    otherBoundary.divertAt(n);
    HelpPages other(otherConsole, otherBoundary);
    EXPECT_THROW(other.showHelpPages(), Diverted) << n;
    EXPECT_EQ(withoutBoundaries(otherConsole.log()).size(), test::callsBeforeBoundary(full, n))
        << n;
  }
}

}  // namespace
}  // namespace kova
