// The PC colours on the terminal: as VGA RGB values in 24-bit SGR, or as the
// terminal's own palette, checked cell by cell in libvterm.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "console/renderer.h"
#include "console/vga_colours.h"
#include "support/vterm_colours.h"

namespace kova {
namespace {

using test::CellColour;
using test::VtermColours;

TEST(VgaColours, TheCardsSixteenInPcOrder) {
  // The ones the program writes, and the two that ANSI order would swap.
  EXPECT_EQ(kVgaColours[0], (Rgb{0x00, 0x00, 0x00}));   // black background
  EXPECT_EQ(kVgaColours[1], (Rgb{0x00, 0x00, 0xAA}));   // PC 1 is blue, not red
  EXPECT_EQ(kVgaColours[2], (Rgb{0x00, 0xAA, 0x00}));   // green: the setup block
  EXPECT_EQ(kVgaColours[4], (Rgb{0xAA, 0x00, 0x00}));   // PC 4 is red
  EXPECT_EQ(kVgaColours[7], (Rgb{0xAA, 0xAA, 0xAA}));   // light grey: the boxes
  EXPECT_EQ(kVgaColours[14], (Rgb{0xFF, 0xFF, 0x55}));  // yellow: the title
  EXPECT_EQ(kVgaColours[15], (Rgb{0xFF, 0xFF, 0xFF}));

  std::set<std::tuple<int, int, int>> distinct;
  for (std::size_t pc = 0; pc < 16; ++pc) {
    const Rgb& c = kVgaColours[pc];
    distinct.insert({c.red, c.green, c.blue});
    // Bits 0-2 are blue, green, red; bit 3 is intensity.
    const bool bright = pc >= 8;
    const auto level = [&](bool on) {
      return on ? (bright ? 0xFF : 0xAA) : (bright ? 0x55 : 0x00);
    };
    if (pc == 6) continue;  // brown, below
    EXPECT_EQ(c.blue, level((pc & 1) != 0)) << pc;
    EXPECT_EQ(c.green, level((pc & 2) != 0)) << pc;
    EXPECT_EQ(c.red, level((pc & 4) != 0)) << pc;
  }
  EXPECT_EQ(kVgaColours[6], (Rgb{0xAA, 0x55, 0x00})) << "brown, not dark yellow";
  EXPECT_EQ(distinct.size(), 16u);
}

class ColourRendering : public ::testing::Test {
 protected:
  // Every foreground on every background, blink on every fifth cell.
  void fillWithEveryColourPair() {
    model.clearScreen();
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const int n = (row - 1) * kColumns + column - 1;
        model.cellAt(row, column) = Cell{static_cast<std::uint8_t>('A' + n % 26),
                                         makeAttr(n % 16, (n / 16) % 8, n % 5 == 0)};
      }
    }
  }
  std::string render(Renderer& renderer) {
    std::string out = renderer.update(model, CursorShape::kHidden, 0, TermSize{});
    term.feed(out);
    return out;
  }
  static bool isVga(const CellColour& got, int pc) {
    const Rgb& want = kVgaColours[static_cast<std::size_t>(pc)];
    return got.rgb && got.red == want.red && got.green == want.green && got.blue == want.blue;
  }

  ScreenModel model;
  VtermColours term{kRows, kColumns};
};

TEST_F(ColourRendering, TrueColourWritesEveryCellInVgaRgb) {
  Renderer renderer(true, ColourMode::kTrueColour);
  fillWithEveryColourPair();
  render(renderer);
  int wrong = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& want = model.cell(row, column);
      const test::ColouredCell got = term.cell(row, column);
      const bool right = got.ch == want.ch && isVga(got.foreground, want.attr & 0x0F) &&
                         isVga(got.background, (want.attr >> 4) & 0x07);
      if (!right && ++wrong <= 5) ADD_FAILURE() << "cell " << row << "," << column;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ColourRendering, TrueColourChangesOnlyWhatDiffers) {
  Renderer renderer(true, ColourMode::kTrueColour);
  model.clearScreen();
  model.setForeground(7);
  model.moveCursor(20, 10);
  model.writeText("1");
  render(renderer);
  // An echoed key in the colour already current sends no colour at all.
  model.writeText("2");
  EXPECT_EQ(render(renderer), "2");
  // A new foreground on the same background sends the foreground alone.
  model.setForeground(14);
  model.writeText("3");
  EXPECT_EQ(render(renderer), "\x1b[38;2;255;255;85m3");
  EXPECT_TRUE(isVga(term.cell(20, 12).foreground, 14));
  EXPECT_TRUE(isVga(term.cell(20, 12).background, 0));
}

TEST_F(ColourRendering, PaletteWritesNoRgbAtAll) {
  Renderer renderer(true, ColourMode::kPalette);
  fillWithEveryColourPair();
  const std::string out = render(renderer);
  EXPECT_EQ(out.find("38;2"), std::string::npos);
  EXPECT_EQ(out.find("48;2"), std::string::npos);
  // PC 14 is the palette's bright yellow (11), PC 1 its blue (4), black its 0.
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const test::ColouredCell got = term.cell(row, column);
      ASSERT_FALSE(got.foreground.rgb || got.background.rgb) << row << "," << column;
    }
  }
  const int n14on0 = 14;  // cell 15 of row 1: foreground 14, background 0
  EXPECT_EQ(term.cell(1, n14on0 + 1).foreground.index, 11);
  EXPECT_EQ(term.cell(1, 2).foreground.index, 4);
  EXPECT_EQ(term.cell(1, 1).background.index, 0);
}

}  // namespace
}  // namespace kova
