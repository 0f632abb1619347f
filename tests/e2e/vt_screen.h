#pragma once

// A real terminal emulator (libvterm) that the end-to-end tests feed with
// what the program writes, and read cells back from.

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace kova::e2e {

class VtScreen {
 public:
  VtScreen(int rows, int columns);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Bytes may end inside a UTF-8 sequence: the rest comes with the next feed.
  void feed(std::string_view bytes);

  // Row 1-based, as UTF-8; blanks for empty cells, so the text is `columns` characters.
  std::string rowText(int row) const;
  // `length` cells of row `row` from `column` (both 1-based), as UTF-8.
  std::string text(int row, int column, int length) const;
  // The code point in a cell (1-based), ' ' for an empty one.
  char32_t glyph(int row, int column) const;
  // Palette index 0-15 of the cell's colours; -1 for the terminal's default.
  int foreground(int row, int column) const;
  int background(int row, int column) const;
  bool blink(int row, int column) const;
  int cursorRow() const;     // 1-based
  int cursorColumn() const;  // 1-based
  bool cursorVisible() const { return cursorVisible_; }
  int bells() const { return bells_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Every row, one per line: for failure messages.
  std::string dump() const;

 private:
  static int onSetTermProp(int prop, void* value, void* user);
  static int onBell(void* user);

  int rows_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  std::string partial_;  // the start of a UTF-8 sequence cut off by the last feed
  bool cursorVisible_ = true;
  int bells_ = 0;
};

}  // namespace kova::e2e
