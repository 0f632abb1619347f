#pragma once

// The text a ScreenModel shows, for comparing with what a test expects, and a
// cell-by-cell comparison of a whole screen.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace kova::test {

// The characters of columns first..last of a row, as code page 437 bytes.
inline std::string rowText(const ScreenModel& screen, int row, int first = 1, int last = kColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(screen.cell(row, column).ch);
  }
  return text;
}

// Writes `text` into the cells from (row, column) on, in `colour` on black,
// without the console's rules: for building the screen a test expects.
inline void placeText(ScreenModel& screen, int row, int column, std::string_view text, int colour) {
  for (const char c : text) {
    screen.cellAt(row, column++) = Cell{static_cast<std::uint8_t>(c), makeAttr(colour, 0, false)};
  }
}

// Every cell of `shown` against `expected`, character and attribute; the
// first differences are named.
inline ::testing::AssertionResult sameCells(const ScreenModel& shown, const ScreenModel& expected) {
  int differences = 0;
  ::testing::Message named;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& got = shown.cell(row, column);
      const Cell& want = expected.cell(row, column);
      if (got == want) continue;
      if (++differences <= 20) {
        named << "\n  row " << row << " column " << column << ": char " << int(got.ch) << " attr "
              << int(got.attr) << ", want char " << int(want.ch) << " attr " << int(want.attr);
      }
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " cells differ:" << named;
}

}  // namespace kova::test
