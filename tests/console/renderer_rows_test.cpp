// A terminal of 80 columns and 24 rows: rows 1-24 of the screen while row 25
// holds nothing, the small-terminal notice once it does, and the notice as
// before on anything smaller.

#include <gtest/gtest.h>

#include <string>

#include "console/renderer.h"
#include "support/vterm_screen.h"

namespace kova {
namespace {

using test::VtermScreen;

std::string trimmed(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

constexpr const char* kNotice24 =
    "kova4 needs a terminal of at least 80 columns and 25 rows; this one has 80 x 24.";

class TwentyFourRows : public ::testing::Test {
 protected:
  explicit TwentyFourRows(int rows = 24, int columns = 80)
      : term(rows, columns), size{rows, columns} {}

  std::string render(CursorShape shape = CursorShape::kHidden) {
    std::string out = renderer.update(model, shape, 0, size);
    term.feed(out);
    return out;
  }
  // The notice's lines joined by spaces.
  std::string firstRows() const {
    return trimmed(trimmed(term.rowText(1)) + " " + trimmed(term.rowText(2)));
  }

  // A screen like the main screen: text on rows 1-24, the last in column 80
  // of row 24, row 25 left blank.
  void drawRowsOneToTwentyFour() {
    model.clearScreen();
    for (int row = 1; row <= 24; ++row) {
      model.setForeground(row % 16);
      model.moveCursor(row, 1);
      model.writeText("row " + std::to_string(row));
    }
    model.moveCursor(24, 71);
    model.writeText("end of 24!");  // columns 71-80: the cursor waits to wrap
  }

  void expectRowsShown() const {
    for (int row = 1; row <= 24; ++row) {
      const std::string label = "row " + std::to_string(row);
      EXPECT_EQ(term.text(row, 1, static_cast<int>(label.size()) + 1), label + " ") << term.dump();
      EXPECT_EQ(term.cell(row, 1).background, 0) << row;
    }
    EXPECT_EQ(term.text(24, 71, 10), "end of 24!");
    EXPECT_EQ(term.linesScrolledOff(), 0) << "the terminal scrolled";
  }

  VtermScreen term;
  TermSize size;
  ScreenModel model;
  Renderer renderer{true};
};

TEST_F(TwentyFourRows, ShowsRowsOneToTwentyFour) {
  drawRowsOneToTwentyFour();
  render();
  expectRowsShown();
  EXPECT_EQ(term.foreground(5, 1), 5);  // PC 5 magenta is the palette's 5
}

TEST_F(TwentyFourRows, TheCursorStaysOnTheTerminal) {
  drawRowsOneToTwentyFour();
  model.moveCursor(25, 10);  // row 25 exists only in the model
  render(CursorShape::kUnderline);
  EXPECT_EQ(term.cursorRow(), 24);
  EXPECT_EQ(term.cursorColumn(), 10);
  EXPECT_TRUE(term.cursorVisible());
  expectRowsShown();
}

TEST_F(TwentyFourRows, ContentInRowTwentyFiveShowsTheNoticeUntilItGoes) {
  drawRowsOneToTwentyFour();
  render();
  model.keyLabelsOn();  // Ctrl-T at a help page prompt
  render();
  EXPECT_EQ(firstRows(), kNotice24);
  model.moveCursor(10, 40);
  model.writeText("x");
  EXPECT_EQ(render(), "") << "the notice stays as it is";

  model.keyLabelsOff();
  render();
  expectRowsShown();
  EXPECT_EQ(term.text(10, 40, 1), "x");
}

TEST_F(TwentyFourRows, AVisibleCellCountsAsContent) {
  drawRowsOneToTwentyFour();
  model.cellAt(25, 40) = Cell{' ', makeAttr(7, 1, false)};  // a blue blank shows
  render();
  EXPECT_EQ(firstRows(), kNotice24);
  model.cellAt(25, 40) = Cell{0xFF, makeAttr(15, 0, true)};  // a blank glyph on black does not
  render();
  expectRowsShown();
}

TEST_F(TwentyFourRows, ChangesAfterTheFirstDrawingAreSentAlone) {
  drawRowsOneToTwentyFour();
  render();
  model.moveCursor(20, 10);
  model.setForeground(24 % 16);  // the colour of the last cell drawn
  model.writeText("7");
  EXPECT_EQ(render(), "\x1b[20;10H7");
  EXPECT_EQ(term.text(20, 10, 1), "7");
}

TEST(BelowTheScreen, TextAfterTheEndStandsUnderTheLastScreen) {
  for (const int rows : {24, 25}) {
    VtermScreen term(rows, 80);
    ScreenModel model;
    model.clearScreen();
    model.moveCursor(21, 8);
    model.writeText("bottom border");
    model.moveCursor(20, 10);  // where ESC leaves the cursor
    Renderer renderer(true);
    term.feed(renderer.update(model, CursorShape::kHidden, 0, TermSize{rows, 80}));
    term.feed(Renderer::endSequence(20, 10));
    term.feed(Renderer::belowScreenSequence());
    term.feed("closing list");
    EXPECT_EQ(term.text(rows, 1, 12), "closing list") << rows;
    EXPECT_EQ(term.text(20, 8, 13), "bottom border") << "scrolled up by one row, kept whole";
  }
}

class SmallerTerminals : public ::testing::TestWithParam<TermSize> {};

TEST_P(SmallerTerminals, KeepTheNotice) {
  const TermSize size = GetParam();
  VtermScreen term(size.rows, size.columns);
  ScreenModel model;
  model.clearScreen();
  model.writeText("text");
  Renderer renderer(true);
  term.feed(renderer.update(model, CursorShape::kHidden, 0, size));
  const std::string expected =
      "kova4 needs a terminal of at least 80 columns and 24 rows; this one has " +
      std::to_string(size.columns) + " x " + std::to_string(size.rows) + ".";
  std::string shown;
  for (int row = 1; row <= size.rows; ++row) {
    if (const std::string line = trimmed(term.rowText(row)); !line.empty()) {
      shown += (shown.empty() ? "" : " ") + line;
    }
  }
  EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallerTerminals,
                         ::testing::Values(TermSize{23, 80}, TermSize{24, 79}, TermSize{20, 70}));

}  // namespace
}  // namespace kova
