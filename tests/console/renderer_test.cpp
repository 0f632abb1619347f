/*
 * Checks that the bytes the renderer sends make an emulated libvterm terminal show what the screen
 * model holds. Tests change the shared model and call render(), which asks the renderer for an
 * update, vets its bytes and feeds them to the terminal; the expect helpers then compare terminal
 * and model. The renderer sends only differences from what it sent before, so an update must reach
 * the terminal in full and in order, or later comparisons fail. Derived fixtures repeat this on
 * larger and smaller terminals and without UTF-8.
 */
#include "console/renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/vterm_screen.h"

namespace kova {
namespace {

// A row's text without its trailing blanks.
std::string trimmed(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }


using test::TermCell;
using test::VtermScreen;

// PC colour number to the palette index of the terminal colour that looks
// like it: the terminal's 0-7 are black, red, green, yellow, blue, magenta,
// cyan, white, and 8-15 their bright forms.
struct PcColour {
  int pc;
  int terminal;
  const char* name;
};
// The rows must stay in PC colour order, since terminalColour() looks a colour up by its position
// here and does not search the pc field.
constexpr PcColour kPcColours[] = {
    {0, 0, "black"},         {1, 4, "blue"},
    {2, 2, "green"},         {3, 6, "cyan"},
    {4, 1, "red"},           {5, 5, "magenta"},
    {6, 3, "brown"},         {7, 7, "light grey"},
    {8, 8, "dark grey"},     {9, 12, "light blue"},
    {10, 10, "light green"}, {11, 14, "light cyan"},
    {12, 9, "light red"},    {13, 13, "light magenta"},
    {14, 11, "yellow"},      {15, 15, "bright white"},
};

// Takes 0 to 15 and checks no range. Attribute 0x1E, for instance, has foreground 14, which gives
// 11, and background 1, which gives 4.
int terminalColour(int pc) {
  return kPcColours[pc].terminal;
}

// Every escape sequence the renderer sends must be one that leaves no mode
// behind: SGR, cursor position, erase, DECSCUSR and DECTCEM only; no
// character set switching; valid UTF-8 (plain ASCII without UTF-8).
void expectHarmlessBytes(const std::string& out, bool utf8) {
  // Each branch leaves i on the last byte of what it has read, so the loop's own step moves to the
  // start of the next item. A failed ASSERT returns from this function only; the calling test goes
  // on.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1b) {
      ASSERT_LT(i + 1, out.size());
      ASSERT_EQ(out[i + 1], '[') << "escape other than CSI at " << i;
      std::size_t j = i + 2;
      std::string params;
      while (j < out.size() &&
             (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';' || out[j] == '?')) {
        params += out[j++];
      }
      // DECSCUSR has a space before its final q, so the space is gathered apart from the
      // parameters; a q without it is refused.
      std::string intermediate;
      while (j < out.size() && out[j] == ' ') intermediate += out[j++];
      ASSERT_LT(j, out.size()) << "unfinished sequence";
      const char final = out[j];
      const std::string seq = params + intermediate + final;
      // SGR and cursor position pass with whatever parameters they carry, but erase and cursor
      // visibility must match in full: 2J passes, while J or K alone fails.
      const bool allowed = final == 'm' || final == 'H' || seq == "2J" ||
                           (intermediate == " " && final == 'q') || seq == "?25h" || seq == "?25l";
      EXPECT_TRUE(allowed) << "sequence ESC [" << seq;
      i = j;
    } else if (b < 0x20) {
      // Carriage return and line feed fail here too, so the renderer has to move the cursor with
      // position sequences alone.
      EXPECT_EQ(b, '\a') << "control byte " << int(b) << " at " << i;
    } else if (b >= 0x80) {
      ASSERT_TRUE(utf8) << "non-ASCII byte without UTF-8 at " << i;
      // The top bits of the lead byte give the length: 0xE2 shifted right by 4 is 0xE, so three
      // bytes. A stray continuation byte such as 0x95 matches no pattern and gives 0, which the
      // next check refuses.
      const std::size_t length = (b >> 5) == 0x6    ? 2
                                 : (b >> 4) == 0xE  ? 3
                                 : (b >> 3) == 0x1E ? 4
                                                    : 0;
      ASSERT_NE(length, 0u) << "bad UTF-8 lead byte at " << i;
      for (std::size_t k = 1; k < length; ++k) {
        ASSERT_LT(i + k, out.size());
        ASSERT_EQ(static_cast<unsigned char>(out[i + k]) & 0xC0, 0x80) << "bad UTF-8 at " << i;
      }
      i += length - 1;
    } else if (b == 0x7f) {
      ADD_FAILURE() << "DEL at " << i;
    }
  }
}

// Holds one model, renderer and terminal for the length of a test. The terminal begins with a
// shell's leftovers on it, so a cell the renderer fails to paint shows up as a difference.
class RendererTest : public ::testing::Test {
 protected:
  // The rows and columns size the emulated terminal only; the renderer learns a size from the
  // argument of render(), so a fixture with another size has to pass it there as well.
  explicit RendererTest(bool utf8 = true, int rows = kRows, int columns = kColumns)
      : utf8_(utf8), renderer(utf8), term(rows, columns) {
    // What a shell left on the terminal before the program started.
    term.feed("\x1b[1;31mleft over \x1b[44mby the shell\x1b[0m\r\nprompt$ ");
    term.feed(Renderer::startSequence());
  }

  std::string render(CursorShape shape = CursorShape::kHidden, TermSize size = {}) {
    // Taking the bells empties the model's count, so each bell goes to one update only. The
    // running total lets a test compare it with what the terminal heard.
    const int bells = model.takeBells();
    bellsRung += bells;
    std::string out = renderer.update(model, shape, bells, size);
    expectHarmlessBytes(out, utf8_);
    term.feed(out);
    return out;
  }

  // Every cell of the 80x25 screen: glyph, colours, blink; at most a few
  // differences are listed.
  void expectTerminalShowsModel() const {
    std::vector<std::string> differences;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& want = model.cell(row, column);
        const TermCell got = term.cell(row, column);
        const char32_t glyph =
            utf8_ ? cp437CodePoint(want.ch) : static_cast<char32_t>(cp437Ascii(want.ch));
        // Bits 0-3 of the attribute are the foreground, bits 4-6 the background and bit 7 blink:
        // 0x9E is yellow on blue, blinking.
        const int foreground = terminalColour(want.attr & 0x0F);
        const int background = terminalColour((want.attr >> 4) & 0x07);
        const bool blink = (want.attr & 0x80) != 0;
        // Bold and reverse count as differences even when the colours agree: bright colours have
        // to come from palette entries 8-15, not from bold.
        if (got.ch != glyph || got.foreground != foreground || got.background != background ||
            got.blink != blink || got.bold || got.reverse) {
          char text[160];
          std::snprintf(text, sizeof text,
                        "%d,%d: want U+%04X fg %d bg %d blink %d, got U+%04X fg %d bg %d blink %d",
                        row, column, unsigned(glyph), foreground, background, blink,
                        unsigned(got.ch), got.foreground, got.background, got.blink);
          differences.push_back(text);
        }
      }
    }
    std::string list;
    for (std::size_t i = 0; i < std::min<std::size_t>(differences.size(), 5); ++i) {
      list += differences[i] + "\n";
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " cells differ:\n" << list;
    // A scroll moves the whole picture up, and a later repaint could hide that, so the lines lost
    // are checked apart from the cells.
    EXPECT_EQ(term.linesScrolledOff(), 0) << "the terminal scrolled";
  }

  // For a hidden cursor the position is not compared, since it may rest wherever the last output
  // left it.
  void expectCursor(CursorShape shape) const {
    if (shape == CursorShape::kHidden) {
      EXPECT_FALSE(term.cursorVisible());
      return;
    }
    EXPECT_TRUE(term.cursorVisible());
    EXPECT_EQ(term.cursorShape(), shape == CursorShape::kUnderline
                                      ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                                      : VTERM_PROP_CURSORSHAPE_BLOCK);
    EXPECT_EQ(term.cursorRow(), model.cursorRow());
    // Column 81 in the model means that a wrap is pending after column 80; the terminal has no
    // such column, so 80 is expected.
    EXPECT_EQ(term.cursorColumn(), std::min(model.cursorColumn(), kColumns));
  }

  // All 256 codes in every colour pair, blink on every third cell.
  void fillWithEveryCodeAndColour() {
    model.clearScreen();
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        // The 128 colour pairs come round every 128 cells and the codes every 256. Cell 300, at
        // row 4, column 61, gets code 44, foreground 12, background 2 and blink, as 300 divides by
        // 3.
        const int n = (row - 1) * kColumns + column - 1;
        model.cellAt(row, column) =
            Cell{static_cast<std::uint8_t>(n % 256), makeAttr(n % 16, (n / 16) % 8, n % 3 == 0)};
      }
    }
  }

  bool utf8_;
  ScreenModel model;
  Renderer renderer;
  VtermScreen term;
  // Total of the bells taken from the model by render(), to be matched against the terminal's own
  // count.
  int bellsRung = 0;
};

// Until the model is first drawn on, cursor moves and shapes send nothing and the shell's text
// stays. This is why the other tests clear or fill the model first.
TEST_F(RendererTest, NothingIsSentBeforeTheFirstDrawing) {
  model.moveCursor(10, 10);
  EXPECT_EQ(render(CursorShape::kUnderline), "");
  EXPECT_EQ(trimmed(term.rowText(1)), "left over by the shell");
  model.writeText("\a");
  EXPECT_EQ(render(), "\a");  // a bell still rings
  EXPECT_EQ(term.bells(), 1);
}

TEST_F(RendererTest, FirstDrawingReplacesWhatTheTerminalShowed) {
  model.clearScreen();
  render();
  expectTerminalShowsModel();
  EXPECT_EQ(trimmed(term.rowText(1)), "");
  expectCursor(CursorShape::kHidden);
}

TEST_F(RendererTest, EveryCodeAndColourPair) {
  fillWithEveryCodeAndColour();
  render();
  expectTerminalShowsModel();
}

TEST_F(RendererTest, PcColoursMapToTerminalColours) {
  model.clearScreen();
  // Row 1 shows the sixteen foregrounds on black. Row 2 shows only eight backgrounds, because the
  // attribute has three bits for them.
  for (const PcColour& c : kPcColours) {
    model.cellAt(1, c.pc + 1) = Cell{'X', makeAttr(c.pc, 0, false)};
    if (c.pc < 8) model.cellAt(2, c.pc + 1) = Cell{'X', makeAttr(15, c.pc, false)};
  }
  render();
  for (const PcColour& c : kPcColours) {
    EXPECT_EQ(term.cell(1, c.pc + 1).foreground, c.terminal) << c.name;
    // The background must be palette entry 0 and not -1, the terminal's default, which may be some
    // other colour than black.
    EXPECT_EQ(term.cell(1, c.pc + 1).background, 0) << "explicit black under " << c.name;
    EXPECT_FALSE(term.cell(1, c.pc + 1).bold) << "bright colours are not bold";
    if (c.pc < 8) {
      EXPECT_EQ(term.cell(2, c.pc + 1).background, c.terminal) << c.name;
    }
  }
}

TEST_F(RendererTest, UnchangedScreenSendsNothing) {
  fillWithEveryCodeAndColour();
  render(CursorShape::kUnderline);
  EXPECT_EQ(render(CursorShape::kUnderline), "");
  // Hiding the cursor is the only change here, so the hide sequence must come alone, and just
  // once.
  EXPECT_EQ(render(CursorShape::kHidden), "\x1b[?25l");
  EXPECT_EQ(render(CursorShape::kHidden), "");
}

TEST_F(RendererTest, CursorShapesAndPosition) {
  model.clearScreen();
  render();
  struct Case {
    int row, column;
    CursorShape shape;
  };
  // The cases share one renderer, so each starts from the state the last one left. The first two
  // differ in shape alone, and the last shows the cursor again after it was hidden.
  const Case cases[] = {
      {21, 24, CursorShape::kUnderline}, {21, 24, CursorShape::kHalfBlock},
      {3, 81, CursorShape::kUnderline},  // pending wrap shows in column 80
      {25, 1, CursorShape::kHalfBlock},  {5, 5, CursorShape::kHidden},
      {24, 80, CursorShape::kUnderline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    model.setCursor(c.row, c.column);
    render(c.shape);
    expectCursor(c.shape);
  }
}

TEST_F(RendererTest, BellsRing) {
  model.clearScreen();
  model.writeText("a\ab\a");
  render();
  EXPECT_EQ(term.bells(), 2);
  expectTerminalShowsModel();
}

TEST_F(RendererTest, LastCellDoesNotScrollTheTerminal) {
  model.clearScreen();
  render();
  // Ten characters from column 71 end in column 80 of the last row. There the terminal waits to
  // wrap, and one more character without a cursor position first would scroll it.
  model.moveCursor(25, 71);
  model.writeText("0123456789");
  model.moveCursor(24, 71);
  model.writeText("abcdefghij");
  render();
  expectTerminalShowsModel();
  // Further output lands where it should, not after a wrap.
  model.moveCursor(1, 1);
  model.writeText("top");
  render();
  expectTerminalShowsModel();
}

TEST_F(RendererTest, InvalidateRepaintsEverything) {
  fillWithEveryCodeAndColour();
  render();
  // This goes to the terminal behind the renderer's back: it wipes the cells, moves the cursor and
  // leaves reverse video on. After invalidate() the renderer must rely on none of what it
  // remembers, attributes included.
  term.feed("\x1b[H\x1b[2Jsomething else wrote here\x1b[7m");
  renderer.invalidate();
  render();
  expectTerminalShowsModel();
}

// A seeded run of small changes of every kind, each followed by an update:
// the terminal must show the model after every one.
TEST_F(RendererTest, RandomChangesKeepTerminalInStep) {
  // The fixed seed repeats the same run with the same standard library, so a failing step can be
  // reached again by its number.
  std::mt19937 rng(20240611);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto text = [&](int length, int lo, int hi) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(pick(lo, hi));
    return s;
  };
  model.clearScreen();
  render();
  const CursorShape shapes[] = {CursorShape::kHidden, CursorShape::kUnderline,
                                CursorShape::kHalfBlock};
  for (int step = 0; step < 3000; ++step) {
    switch (pick(0, 13)) {
      case 0:
      case 1:
        model.writeText(text(pick(0, 30), 32, 255));
        break;
      case 2:  // control codes, clear and bell included
        model.writeText(text(pick(1, 6), 0, 31));
        break;
      case 3:
        // Row 25 is left out while the label line is on.
        model.moveCursor(pick(1, model.labelLineOn() ? 24 : 25), pick(1, 80));
        break;
      case 4:
        model.setForeground(pick(0, 31));
        break;
      case 5:
        model.writeTextLine(text(pick(0, 90), 32, 126));
        break;
      case 6:  // colours the system never writes, backgrounds included
        // Writes straight into the model, past its cursor and current colour, so the renderer has
        // to find the change by comparing cells.
        model.cellAt(pick(1, 25), pick(1, 80)) =
            Cell{static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255))};
        break;
      case 7:
        // One clear in 21 picks of this case, about ten in 3000 steps, so the screen has time to
        // fill up in between.
        if (pick(0, 20) == 0) model.clearScreen();
        break;
      case 8:
        if (model.labelLineOn()) {
          model.keyLabelsOff();
        } else {
          model.keyLabelsOn();
        }
        break;
      case 9:
        model.writeGlyph(static_cast<std::uint8_t>(pick(0, 255)));
        break;
      case 10:
        model.writeReportChar(static_cast<std::uint8_t>(pick(0, 255)));
        break;
      case 11:
        model.lineEnd();
        break;
      default:
        break;  // an update with nothing changed
    }
    const CursorShape shape = shapes[pick(0, 2)];
    render(shape);
    SCOPED_TRACE(step);
    expectTerminalShowsModel();
    expectCursor(shape);
    // Stops at the first step that fails; otherwise each later step would report the same damage
    // again.
    ASSERT_FALSE(HasFailure());
  }
  EXPECT_EQ(term.bells(), bellsRung);
}

// Incremental output: one changed character costs a cursor position, maybe
// an SGR and the glyph, not a redraw.
TEST_F(RendererTest, SingleCharacterChangeIsSmall) {
  std::mt19937 rng(7);
  model.clearScreen();
  model.writeText("A mostly blank grey screen");
  const std::size_t plainPaint = render().size();
  fillWithEveryCodeAndColour();
  const std::size_t busyPaint = render().size();
  std::size_t largest = 0;
  std::size_t total = 0;
  constexpr int kChanges = 500;
  for (int i = 0; i < kChanges; ++i) {
    model.setForeground(static_cast<int>(rng() % 32));
    // Rows 1-25 and columns 1-80, so the bottom right cell can come up as well.
    model.moveCursor(static_cast<int>(rng() % 25) + 1, static_cast<int>(rng() % 80) + 1);
    model.writeGlyph(static_cast<std::uint8_t>(rng() % 256));
    const std::size_t bytes = render().size();
    largest = std::max(largest, bytes);
    total += bytes;
  }
  expectTerminalShowsModel();

  // Typing into a line with the cursor shown.
  model.moveCursor(21, 1);
  model.setForeground(7);
  render(CursorShape::kUnderline);
  std::size_t largestTyped = 0;
  // A hundred glyphs are more than the 80 columns of a row, so the typing does not end within row
  // 21.
  for (int i = 0; i < 100; ++i) {
    model.writeGlyph(static_cast<std::uint8_t>('a' + i % 26));
    largestTyped = std::max(largestTyped, render(CursorShape::kUnderline).size());
  }
  expectTerminalShowsModel();
  expectCursor(CursorShape::kUnderline);

  std::printf(
      "bytes for a plain screen %zu, a busy screen %zu; per one-character change: mean %.1f, "
      "largest %zu; typed with the cursor shown: largest %zu\n",
      plainPaint, busyPaint, double(total) / kChanges, largest, largestTyped);
  // A cursor position takes at most 8 bytes, as for row 25, column 80, and a glyph at most 3 in
  // UTF-8. The rest of the limit leaves room for colours and for hiding and showing the cursor.
  EXPECT_LT(largest, 64u);
  EXPECT_LT(largestTyped, 64u);
}

TEST_F(RendererTest, EndSequenceShowsCursorAndResets) {
  fillWithEveryCodeAndColour();
  // Sets a pending wrap, which the caller of endSequence() has to clamp to column 80 itself, as is
  // done below.
  model.setCursor(12, 81);
  render(CursorShape::kUnderline);
  render(CursorShape::kHidden);
  term.feed(Renderer::endSequence(model.cursorRow(), std::min(model.cursorColumn(), kColumns)));
  EXPECT_TRUE(term.cursorVisible());
  EXPECT_EQ(term.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);  // the terminal's default
  EXPECT_EQ(term.cursorRow(), 12);
  EXPECT_EQ(term.cursorColumn(), 80);
  expectTerminalShowsModel();  // the screen stays as it was
  // A character written after the end sequence shows which attributes are still in force; -1
  // stands for the terminal's default colours.
  term.feed("\x1b[1;1H!");
  EXPECT_EQ(term.cell(1, 1).foreground, -1);  // attributes are the terminal's own again
  EXPECT_EQ(term.cell(1, 1).background, -1);
  EXPECT_FALSE(term.cell(1, 1).blink);
}

TEST_F(RendererTest, CrashResetSequence) {
  fillWithEveryCodeAndColour();
  render(CursorShape::kUnderline);
  render(CursorShape::kHidden);
  term.feed(Renderer::crashResetSequence());
  EXPECT_TRUE(term.cursorVisible());
  EXPECT_EQ(term.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  term.feed("!");
  // The reset takes no cursor position, so the mark lands wherever the cursor was and is read back
  // one column to its left.
  const TermCell written = term.cell(term.cursorRow(), term.cursorColumn() - 1);
  EXPECT_EQ(written.ch, U'!');
  EXPECT_EQ(written.foreground, -1);
  EXPECT_EQ(written.background, -1);
  EXPECT_FALSE(written.blink);
}

class LargeTerminalTest : public RendererTest {
 protected:
  LargeTerminalTest() : RendererTest(true, 30, 100) {}
};

TEST_F(LargeTerminalTest, ScreenAtTopLeft) {
  fillWithEveryCodeAndColour();
  render(CursorShape::kHidden, {30, 100});
  expectTerminalShowsModel();
  for (int row = 1; row <= 30; ++row) {
    // Beside the screen, in rows 1-25, the check starts at column 81; below it, in rows 26-30, at
    // column 1.
    for (int column = row <= kRows ? kColumns + 1 : 1; column <= 100; ++column) {
      const TermCell c = term.cell(row, column);
      ASSERT_TRUE(c.ch == 0 || c.ch == U' ') << row << "," << column;
    }
  }
  // Here column 80 is not the terminal's edge, so its cursor moves on to column 81 instead of
  // waiting to wrap, and the renderer must still place what follows correctly.
  model.moveCursor(25, 80);
  model.writeText("z");
  render(CursorShape::kHidden, {30, 100});
  expectTerminalShowsModel();
}

class SmallTerminalTest : public RendererTest {
 protected:
  SmallTerminalTest() : RendererTest(true, 20, 70) {}
  // The notice's lines joined by spaces.
  std::string firstRows() const {
    // The notice is 80 characters long with these sizes, so it takes two rows at 70 columns and
    // also at 79.
    return trimmed(trimmed(term.rowText(1)) + " " + trimmed(term.rowText(2)));
  }
};

TEST_F(SmallTerminalTest, NoticeUntilItFits) {
  // The fill puts visible cells in row 25, which is why the notice asks for 25 rows and not 24.
  fillWithEveryCodeAndColour();
  render(CursorShape::kUnderline, {20, 70});
  EXPECT_EQ(firstRows(),
            "kova4 needs a terminal of at least 80 columns and 25 rows; this one has 70 x 20.");
  EXPECT_FALSE(term.cursorVisible());
  EXPECT_EQ(term.linesScrolledOff(), 0);

  // This change is held back while the notice stands, but it must appear once the terminal fits,
  // as the comparison at the end checks.
  model.writeText("more");
  EXPECT_EQ(render(CursorShape::kUnderline, {20, 70}), "");  // the notice stays as it is

  // The emulated terminal and the size passed to render() have to change together. One column
  // short still gives the notice, redrawn with the new numbers.
  term.resize(20, 79);
  render(CursorShape::kUnderline, {20, 79});
  EXPECT_EQ(firstRows(),
            "kova4 needs a terminal of at least 80 columns and 25 rows; this one has 79 x 20.");

  term.resize(25, 80);
  render(CursorShape::kUnderline, {25, 80});
  expectTerminalShowsModel();
  expectCursor(CursorShape::kUnderline);
}

class AsciiRendererTest : public RendererTest {
 protected:
  // Turns UTF-8 off for both the renderer and the checks: any byte from 0x80 up then fails, and
  // cells are compared with their ASCII shapes.
  AsciiRendererTest() : RendererTest(false) {}
};

TEST_F(AsciiRendererTest, PlainShapesOnly) {
  fillWithEveryCodeAndColour();
  render();  // the byte check refuses anything above 0x7F
  expectTerminalShowsModel();
  model.moveCursor(5, 5);
  model.writeText("\xc9\xcd\xbb");  // a double-line box corner and edge
  render();
  EXPECT_EQ(term.cell(5, 5).ch, U'+');
  EXPECT_EQ(term.cell(5, 6).ch, U'=');
  expectTerminalShowsModel();
}

}  // namespace
}  // namespace kova
