/*
 * Runs a table of terminal announcements and palette requests through colourModeFor. An exact
 * "truecolor" or "24bit" with no palette request gives true colour, and every other row gives the
 * palette.
 */
#include "console/terminal_colours.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

TEST(TerminalColours, TrueColourOnlyWhereTheTerminalSaysSo) {
  struct Case {
    // Null is an unset variable; an empty one is a separate row with the same result.
    const char* colorterm;
    bool palette;
    ColourMode mode;
  };
  const Case cases[] = {
      {"truecolor", false, ColourMode::kTrueColour},
      {"24bit", false, ColourMode::kTrueColour},
      {"truecolor", true, ColourMode::kPalette},  // --palette wins
      {"24bit", true, ColourMode::kPalette},
      {nullptr, false, ColourMode::kPalette},
      {"", false, ColourMode::kPalette},
      {"TRUECOLOR", false, ColourMode::kPalette},  // the value is lower case where set
      {"yes", false, ColourMode::kPalette},
      {"truecolour", false, ColourMode::kPalette},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourModeFor(c.colorterm, c.palette), c.mode)
        << (c.colorterm ? c.colorterm : "(unset)") << " palette " << c.palette;
  }
}

}  // namespace
}  // namespace kova
