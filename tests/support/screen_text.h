#pragma once

// The text a ScreenModel shows, for comparing with what a test expects.

#include <string>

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

}  // namespace kova::test
