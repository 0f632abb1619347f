#pragma once

// The renderer's output taken back to cells, for a console that is written
// cell by cell (the Windows console API) instead of through escape
// sequences. It reads exactly what the renderer writes: cursor positions,
// erasing, SGR colours (palette or 24-bit VGA values), the cursor's
// visibility and shape, bells and UTF-8 text. Anything else is skipped.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/screen_model.h"

namespace kova {

struct ConsoleCell {
  char16_t ch = u' ';
  std::uint8_t attr = 0x07;  // the PC attribute: foreground, background << 4, blink 0x80

  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// Columns `first` to `last` (1-based) of `row` have changed.
struct ChangedSpan {
  int row;
  int first;
  int last;
};

class CellScreen {
 public:
  CellScreen();

  void feed(std::string_view bytes);

  const ConsoleCell& cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_ > kColumns ? kColumns : column_; }
  bool cursorVisible() const { return cursorVisible_; }
  // The DECSCUSR style last set: 0 the default, 4 underline, 2 block.
  int cursorStyle() const { return cursorStyle_; }

  // What changed since the last call, row by row.
  std::vector<ChangedSpan> takeChanges();
  int takeBells();

 private:
  void ground(unsigned char byte);
  void control(char final);
  void selectGraphics();
  void put(char32_t c);
  void touch(int row, int column);

  enum class State { kGround, kEscape, kControl };
  State state_ = State::kGround;
  std::vector<int> params_;
  bool privateMark_ = false;
  char intermediate_ = 0;
  char32_t pending_ = 0;  // a UTF-8 character being read
  int pendingBytes_ = 0;

  std::array<std::array<ConsoleCell, kColumns>, kRows> cells_{};
  std::array<int, kRows> firstChanged_{};
  std::array<int, kRows> lastChanged_{};
  int row_ = 1;
  int column_ = 1;  // kColumns + 1 after the last column: the next character wraps
  std::uint8_t attr_ = 0x07;
  bool cursorVisible_ = true;
  int cursorStyle_ = 0;
  int bells_ = 0;
};

}  // namespace kova
