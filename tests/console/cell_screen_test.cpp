/*
 * Draws a ScreenModel with Renderer, feeds the output to CellScreen and compares the cells that
 * come back with the model. CellScreen keeps its cells, cursor and list of changes from one feed
 * to the next. A test can therefore discard the changes of a first drawing and look at those of
 * the second alone.
 */
#include "console/cell_screen.h"

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/renderer.h"
#include "console/screen_model.h"

namespace kova {
namespace {

// A screen with every glyph and every attribute somewhere on it.
ScreenModel busyScreen() {
  ScreenModel screen;
  screen.clearScreen();
  for (int code = 0; code < 256; ++code) {
    // Rows and columns count from 1. With 80 columns, code 79 ends row 1 and code 80 starts row 2.
    Cell& cell = screen.cellAt(1 + code / kColumns, 1 + code % kColumns);
    cell.ch = static_cast<std::uint8_t>(code);
    cell.attr = static_cast<std::uint8_t>(code);
  }
  screen.moveCursor(10, 5);
  screen.setForeground(14);
  screen.writeText("Frequency");
  // The bottom right corner is where writing a character can make a terminal wrap or scroll.
  screen.cellAt(kRows, kColumns) = Cell{'Z', makeAttr(15, 4, false)};
  return screen;
}

void expectSameCells(const ScreenModel& screen, const CellScreen& cells) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& want = screen.cell(row, column);
      const ConsoleCell& got = cells.cell(row, column);
      // The model holds code page 437 bytes and the cells hold Unicode, so the model's side is
      // converted. ASSERT leaves this helper at the first wrong cell, but the calling test goes
      // on.
      ASSERT_EQ(static_cast<char32_t>(got.ch), cp437CodePoint(want.ch))
          << "row " << row << " column " << column;
      ASSERT_EQ(got.attr, want.attr) << "row " << row << " column " << column;
    }
  }
}

TEST(CellScreen, TheRenderersScreenComesBackCellByCellInBothColourModes) {
  for (const ColourMode mode : {ColourMode::kPalette, ColourMode::kTrueColour}) {
    const ScreenModel screen = busyScreen();
    // Each mode gets a new renderer and cell screen, so nothing drawn in the first mode can hide a
    // fault in the second.
    Renderer renderer(true, mode);
    CellScreen cells;
    cells.feed(Renderer::startSequence());
    cells.feed(renderer.update(screen, CursorShape::kUnderline, 0, TermSize{}));
    expectSameCells(screen, cells);
    EXPECT_EQ(cells.cursorRow(), screen.cursorRow());
    EXPECT_EQ(cells.cursorColumn(), screen.cursorColumn());
    EXPECT_TRUE(cells.cursorVisible());
    EXPECT_EQ(cells.cursorStyle(), 4);
  }
}

TEST(CellScreen, OnlyWhatChangedIsReported) {
  ScreenModel screen = busyScreen();
  Renderer renderer(true);
  CellScreen cells;
  cells.feed(renderer.update(screen, CursorShape::kHidden, 0, TermSize{}));
  // Without this the changes of the first full drawing would still be in the list checked below.
  cells.takeChanges();

  screen.cellAt(3, 7) = Cell{'x', makeAttr(2, 1, false)};
  screen.cellAt(3, 40) = Cell{0xDB, makeAttr(12, 0, true)};
  screen.cellAt(20, 80) = Cell{'!', 0x07};
  screen.ringBell();
  cells.feed(renderer.update(screen, CursorShape::kHalfBlock, screen.takeBells(), TermSize{}));
  expectSameCells(screen, cells);
  const std::vector<ChangedSpan> changes = cells.takeChanges();
  // Three cells changed in two rows, and each row gives one span from its first to its last
  // change: 7 to 40 includes the untouched cells between.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].row, 3);
  EXPECT_EQ(changes[0].first, 7);
  EXPECT_EQ(changes[0].last, 40);
  EXPECT_EQ(changes[1].row, 20);
  EXPECT_EQ(changes[1].first, 80);
  EXPECT_EQ(changes[1].last, 80);
  EXPECT_EQ(cells.takeBells(), 1);
  EXPECT_EQ(cells.cursorStyle(), 2);
  // Taking the changes empties the list.
  EXPECT_TRUE(cells.takeChanges().empty());
}

TEST(CellScreen, TheEndSequenceShowsTheCursorInItsDefaultShape) {
  CellScreen cells;
  cells.feed(Renderer::startSequence());
  // The cursor is hidden at this point, so its return below can only come from the end sequence.
  EXPECT_FALSE(cells.cursorVisible());
  cells.feed(Renderer::endSequence(12, 34));
  EXPECT_TRUE(cells.cursorVisible());
  EXPECT_EQ(cells.cursorStyle(), 0);
  EXPECT_EQ(cells.cursorRow(), 12);
  EXPECT_EQ(cells.cursorColumn(), 34);
}

}  // namespace
}  // namespace kova
