/*
 * Checks the rules by which ScreenModel turns console calls into cells, cursor and bells, with no
 * terminal involved. The fixture gives its tests a cleared screen with a letter per row; they then
 * drive the model and read back cells, cursor, colours or bell count. A table covers single
 * writeText calls, and the tests after it cover scrolling, clearing, the label line on row 25,
 * refused arguments and report output. Column 81 stands for a full row whose wrap is still
 * pending.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

constexpr std::uint8_t kGrey = makeAttr(7, 0, false);

// A cleared screen whose rows carry a marker letter in column 1: row 1 'A',
// row 2 'B', ... row 25 'Y', so scrolls show where each row went.
class ScreenModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.clearScreen();
    for (int row = 1; row <= kRows; ++row) {
      screen.cellAt(row, 1).ch = marker(row);
    }
  }
  static std::uint8_t marker(int row) { return static_cast<std::uint8_t>('A' + row - 1); }
  std::string rowText(int row) const { return test::rowText(screen, row); }
  void expectCursor(int row, int column) const {
    EXPECT_EQ(screen.cursorRow(), row);
    EXPECT_EQ(screen.cursorColumn(), column);
  }

  ScreenModel screen;
};

// writeText from a cursor position: where the cursor ends, how many bells,
// and (when given) the cell the first character went into and its code.
struct WriteCase {
  const char* name;
  int row, column;
  std::string text;
  // An endColumn of 81 means column 80 was filled and the wrap is still to come: ten characters
  // from column 71 fill 71 to 80 and end at 81.
  int endRow, endColumn;
  int bells = 0;
  int firstRow = 0, firstColumn = 0;  // 0: nothing to check
  char firstCh = 0;
};

// An item that does not fit in the rest of the row starts on the next one: ten characters from
// column 72 would need column 81, so they go to row 6 and end at column 11. An item too long for a
// whole row is cut at column 80. Tab stops are at 1, 9, 17 and so on, so a tab from column 75
// fills six cells and ends at 81.
const WriteCase kWriteCases[] = {
    {"ItemFitsExactly", 5, 71, "0123456789", 5, 81, 0, 5, 71, '0'},
    {"ItemOneTooLongStartsNextRow", 5, 72, "0123456789", 6, 11, 0, 6, 1, '0'},
    {"TenCharsAtColumn75StartNextRow", 5, 75, "abcdefghij", 6, 11, 0, 6, 1, 'a'},
    {"LongItemFromColumn1Wraps", 5, 1, std::string(80, 'w') + "v", 6, 2, 0, 6, 1, 'v'},
    {"CharAtPendingWrapGoesToNextRow", 5, 81, "X", 6, 2, 0, 6, 1, 'X'},
    {"CrAtPendingWrapMakesTwoLineEnds", 5, 81, "\r", 7, 1},
    {"EmptyItemAtPendingWrapDoesNothing", 5, 81, "", 5, 81},
    {"CarriageReturnIsLineEnd", 5, 10, "\r", 6, 1},
    {"LineFeedIsLineEnd", 5, 10, "\n", 6, 1},
    {"BackspaceIsGlyphAndMovesRight", 5, 10, "\b", 5, 11, 0, 5, 10, '\b'},
    {"EscapeIsGlyph", 5, 10, "\x1b", 5, 11, 0, 5, 10, '\x1b'},
    {"NulIsGlyph", 5, 10, std::string(1, '\0'), 5, 11, 0, 5, 10, '\0'},
    {"Code127IsGlyph", 5, 10, "\x7f", 5, 11, 0, 5, 10, '\x7f'},
    {"BellOnlyRings", 5, 10, "\a", 5, 10, 1, 5, 10, ' '},
    {"TabAtColumn75FillsToPendingWrap", 5, 75, "\t", 5, 81, 0, 5, 80, ' '},
    {"TabAtColumn1WritesEight", 5, 1, "\t", 5, 9, 0, 5, 1, ' '},
    {"TabAtTabStopWritesEightMore", 5, 9, "\t", 5, 17},
    {"TabBeforeTabStopWritesOne", 5, 8, "\t", 5, 9},
    {"TabAtPendingWrapStartsNextRow", 5, 81, "\t", 6, 9},
    {"HomeCode", 5, 10, "\x0b", 1, 1},
    {"RightMoves", 5, 10, "\x1c", 5, 11},
    {"RightFromColumn80ToNextRow", 5, 80, "\x1c", 6, 1},
    {"RightFromPendingWrapToNextRow", 5, 1, std::string(80, 'r') + "\x1c", 6, 1},
    {"RightStaysAtEndOfRow24", 24, 80, "\x1c", 24, 80},
    {"LeftMoves", 5, 10, "\x1d", 5, 9},
    {"LeftFromPendingWrapLeavesColumn80", 5, 1, std::string(80, 'l') + "\x1d", 5, 79},
    {"LeftFromColumn1ToRowAbove", 5, 1, "\x1d", 4, 80},
    {"LeftStaysAtHome", 1, 1, "\x1d", 1, 1},
    {"UpMoves", 5, 10, "\x1e", 4, 10},
    {"UpStaysOnRow1", 1, 10, "\x1e", 1, 10},
    {"DownMoves", 5, 10, "\x1f", 6, 10},
    {"DownStaysOnRow24", 24, 10, "\x1f", 24, 10},
    {"DownStaysOnRow25", 25, 10, "\x1f", 25, 10},
    {"CursorCodesNeverWrite", 5, 10, "\x1c\x1c\x1d\x1e\x1f", 5, 11, 0, 5, 10, ' '},
    {"WrapAtRow24Scrolls", 24, 1, std::string(81, 'z'), 24, 2, 0, 23, 80, 'z'},
    {"LineEndOnRow25GoesToRow24", 25, 10, "\r", 24, 1},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteCase; without it a failing case would be printed as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class WriteTextTest : public ScreenModelTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTextTest, CursorBellsAndFirstCell) {
  const WriteCase& c = GetParam();
  // setCursor is used because some cases start at column 81, which moveCursor refuses.
  screen.setCursor(c.row, c.column);
  screen.writeText(c.text);
  expectCursor(c.endRow, c.endColumn);
  EXPECT_EQ(screen.takeBells(), c.bells);
  if (c.firstRow != 0) {
    EXPECT_EQ(screen.cell(c.firstRow, c.firstColumn).ch, static_cast<std::uint8_t>(c.firstCh));
  }
}

// GoogleTest builds the test names from these, so each case name must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Rules, WriteTextTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScreenModelTest, EightyCharsLeavePendingWrapOnSameRow) {
  screen.moveCursor(3, 1);
  screen.writeText(std::string(80, 'x'));
  expectCursor(3, 81);
  EXPECT_EQ(rowText(4)[0], 'D');  // nothing written on the next row yet

  ScreenModel copy = screen;
  // writeTextLine lets its line end use up the pending wrap, so the cursor goes from row 3 to row
  // 4. A carriage return given to writeText at the same place would wrap first and reach row 5.
  copy.writeTextLine("");
  EXPECT_EQ(copy.cursorRow(), 4);  // no empty row between
  EXPECT_EQ(copy.cursorColumn(), 1);
}

// Filling row 24 alone does not scroll; the next character does. Rows 2 to 24 then move up one,
// which puts the x row on 23 and the y at the start of a blank row 24.
TEST_F(ScreenModelTest, WrapsAndLineEndsKeepRow25) {
  const std::string row25 = rowText(25);
  screen.moveCursor(24, 1);
  screen.writeText(std::string(80, 'x'));
  screen.writeText("y");  // at pending wrap of row 24: scroll
  EXPECT_EQ(rowText(1)[0], 'B');
  EXPECT_EQ(rowText(23), std::string(80, 'x'));
  EXPECT_EQ(rowText(24), "y" + std::string(79, ' '));
  EXPECT_EQ(rowText(25), row25);
  expectCursor(24, 2);
}

TEST_F(ScreenModelTest, ScrollFillsRow24InCurrentColours) {
  screen.setForeground(30);  // 14 with blink
  // A line end on row 25 behaves as one on row 24: rows 1 to 24 scroll, so the X of row 24 arrives
  // on row 23, and row 25 keeps its Y.
  screen.moveCursor(25, 5);
  screen.lineEnd();
  expectCursor(24, 1);
  EXPECT_EQ(rowText(1)[0], 'B');
  EXPECT_EQ(rowText(23)[0], 'X');
  EXPECT_EQ(rowText(25)[0], 'Y');
  for (int column = 1; column <= kColumns; ++column) {
    EXPECT_EQ(screen.cell(24, column), (Cell{' ', makeAttr(14, 0, true)}));
  }
  EXPECT_EQ(screen.cell(23, 2).attr, kGrey);  // moved rows keep their colours
}

TEST_F(ScreenModelTest, WritesUseCurrentColours) {
  struct Case {
    int colour;
    std::uint8_t attr;
  };
  // Colours 0 to 15 go into the low bits, and 16 and up add the blink bit 0x80: 20 is 4 with
  // blink, hence 0x84.
  const Case cases[] = {{0, 0x00}, {2, 0x02}, {15, 0x0F}, {16, 0x80}, {20, 0x84}, {31, 0x8F}};
  for (const Case& c : cases) {
    screen.setForeground(c.colour);
    screen.moveCursor(2, 2);
    screen.writeText("\tq");
    EXPECT_EQ(screen.cell(2, 2), (Cell{' ', c.attr})) << c.colour;  // tab spaces too
    EXPECT_EQ(screen.cell(2, 9), (Cell{'q', c.attr})) << c.colour;
    EXPECT_EQ(screen.foreground(), c.colour);
  }
}

TEST_F(ScreenModelTest, ClearScreenBlanksAllRowsInCurrentColours) {
  screen.setForeground(15);
  screen.moveCursor(12, 40);
  screen.clearScreen();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(screen.cell(row, column), (Cell{' ', makeAttr(15, 0, false)}))
          << row << "," << column;
    }
  }
  expectCursor(1, 1);
}

TEST_F(ScreenModelTest, LabelLineLayout) {
  screen.setForeground(2);
  screen.moveCursor(7, 7);
  screen.keyLabelsOn();
  EXPECT_TRUE(screen.labelLineOn());
  std::string expected(80, ' ');
  // Each label takes eight cells and begins with its key number: key 3 goes to index 16, which is
  // column 17. Key 10 needs two digits, so it is set apart below.
  for (int key = 1; key <= 9; ++key) expected[(key - 1) * 8] = static_cast<char>('0' + key);
  expected[72] = '1';
  expected[73] = '0';
  EXPECT_EQ(rowText(25), expected);
  EXPECT_EQ(screen.cell(25, 3).attr, makeAttr(2, 0, false));
  expectCursor(7, 7);
}

TEST_F(ScreenModelTest, ClearAndFormFeedRedrawLabelLineWhileOn) {
  screen.keyLabelsOn();
  const std::string labels = rowText(25);
  for (const bool formFeed : {false, true}) {
    // Both rows are spoiled before each pass, so the first check proves that row 25 was drawn
    // again and the second that row 10 was blanked.
    screen.cellAt(25, 1).ch = '*';
    screen.cellAt(10, 10).ch = '*';
    if (formFeed) {
      screen.writeText("\f");
    } else {
      screen.clearScreen();
    }
    EXPECT_EQ(rowText(25), labels);
    EXPECT_EQ(rowText(10), std::string(80, ' '));
    expectCursor(1, 1);
  }
}

TEST_F(ScreenModelTest, FormFeedBlanksRow25WhileLabelLineOff) {
  screen.moveCursor(9, 9);
  screen.writeText("ab\fc");
  EXPECT_EQ(rowText(25), std::string(80, ' '));
  EXPECT_EQ(rowText(9), std::string(80, ' '));
  EXPECT_EQ(rowText(1), "c" + std::string(79, ' '));
}

TEST_F(ScreenModelTest, KeyLabelsOffBlanksRow25OnlyWhileOn) {
  screen.keyLabelsOff();  // off already: row 25 keeps its marker
  EXPECT_EQ(rowText(25)[0], 'Y');

  screen.keyLabelsOn();
  screen.setForeground(14);
  screen.moveCursor(3, 30);
  screen.keyLabelsOff();
  EXPECT_FALSE(screen.labelLineOn());
  for (int column = 1; column <= kColumns; ++column) {
    EXPECT_EQ(screen.cell(25, column), (Cell{' ', makeAttr(14, 0, false)}));
  }
  expectCursor(3, 30);
}

TEST_F(ScreenModelTest, MoveCursorRanges) {
  struct Case {
    int row, column;
    bool labelLine;
    bool accepted;
  };
  const Case cases[] = {
      {1, 1, false, true},  {24, 80, false, true}, {25, 1, false, true},  {25, 80, false, true},
      {24, 80, true, true}, {25, 1, true, false},  {0, 1, false, false},  {26, 1, false, false},
      {1, 0, false, false}, {1, 81, false, false}, {-1, 5, false, false}, {5, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " labels " << c.labelLine);
    // The model is shared by the cases, so each sets the label line itself. While it is on, row 25
    // is closed to moveCursor.
    if (c.labelLine) {
      screen.keyLabelsOn();
    } else {
      screen.keyLabelsOff();
    }
    screen.setCursor(3, 3);
    if (c.accepted) {
      screen.moveCursor(c.row, c.column);
      expectCursor(c.row, c.column);
    } else {
      EXPECT_EQ(test::stopRaisedBy([&] { screen.moveCursor(c.row, c.column); }),
                ErrorCode::kIllegalFunctionCall);
      expectCursor(3, 3);
    }
  }
}

TEST_F(ScreenModelTest, SetForegroundRange) {
  for (const int colour : {32, 33, 255, -1, -16}) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(test::stopRaisedBy([&] { screen.setForeground(colour); }),
              ErrorCode::kIllegalFunctionCall);
    EXPECT_EQ(screen.foreground(), 7);
  }
}

TEST_F(ScreenModelTest, WriteGlyphShowsControlCodesAndWraps) {
  screen.moveCursor(4, 79);
  // writeText would take these codes as line ends and a bell; writeGlyph puts them into cells. The
  // first two fill columns 79 and 80, and the third takes the pending wrap to row 5.
  for (const int ch : {13, 7, 10}) screen.writeGlyph(static_cast<std::uint8_t>(ch));
  EXPECT_EQ(screen.cell(4, 79).ch, 13);
  EXPECT_EQ(screen.cell(4, 80).ch, 7);
  EXPECT_EQ(screen.cell(5, 1).ch, 10);
  expectCursor(5, 2);
  EXPECT_EQ(screen.takeBells(), 0);
}

TEST_F(ScreenModelTest, ReportCharsKeepCellColours) {
  screen.cellAt(6, 1).attr = makeAttr(14, 0, false);
  screen.cellAt(6, 2).attr = makeAttr(2, 0, false);
  // The current colour differs from those of both cells, so a report character that brought its
  // own colour would show.
  screen.setForeground(15);
  screen.moveCursor(6, 1);
  for (const char c : std::string_view("ok\a"))
    screen.writeReportChar(static_cast<std::uint8_t>(c));
  EXPECT_EQ(screen.cell(6, 1), (Cell{'o', makeAttr(14, 0, false)}));
  EXPECT_EQ(screen.cell(6, 2), (Cell{'k', makeAttr(2, 0, false)}));
  EXPECT_EQ(screen.takeBells(), 1);
  expectCursor(6, 3);
}

TEST_F(ScreenModelTest, ReportLineEndsAndWrap) {
  screen.moveCursor(6, 5);
  screen.writeReportChar('\n');  // down, same column
  expectCursor(7, 5);
  screen.writeReportChar('\r');
  expectCursor(7, 1);

  screen.moveCursor(24, 80);
  screen.writeReportChar('a');
  expectCursor(24, 81);
  screen.writeReportChar('b');  // wraps: rows 1-24 scroll
  EXPECT_EQ(rowText(23)[79], 'a');
  EXPECT_EQ(screen.cell(24, 1).ch, 'b');
  EXPECT_EQ(rowText(25)[0], 'Y');
  expectCursor(24, 2);

  screen.moveCursor(25, 3);
  screen.writeReportChar('\n');  // from row 25 as from row 24
  expectCursor(24, 3);
  // The a has scrolled twice by now: from row 24 to 23 with the b, then to 22 with the line feed
  // from row 25.
  EXPECT_EQ(rowText(22)[79], 'a');
  EXPECT_EQ(rowText(25)[0], 'Y');
}

TEST(ScreenModel, StartsUndrawnGrey) {
  ScreenModel screen;
  EXPECT_FALSE(screen.drawn());
  EXPECT_EQ(screen.currentAttr(), kGrey);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_FALSE(screen.labelLineOn());
  // Moving the cursor and setting a colour do not count as drawing either; writeText does.
  screen.moveCursor(25, 80);
  screen.setForeground(2);
  screen.writeReportChar('x');  // the report alone does not take the terminal over
  EXPECT_FALSE(screen.drawn());
  screen.writeText("a");
  EXPECT_TRUE(screen.drawn());
}

TEST(ScreenModel, LineEndScrollCountsAsDrawing) {
  ScreenModel screen;
  screen.moveCursor(24, 1);
  // No character is written, but the line end on row 24 scrolls the rows, and that change alone
  // sets drawn.
  screen.writeTextLine("");
  EXPECT_TRUE(screen.drawn());
}

}  // namespace
}  // namespace kova
