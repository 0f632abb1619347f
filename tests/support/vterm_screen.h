#pragma once

// A real terminal emulator (libvterm) for the tests: bytes go in, cells,
// colours and the cursor come out, as a user of an xterm-like terminal would
// see them. The renderer tests and the end-to-end tests both read the screen
// through it.

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace kova::test {

struct TermCell {
  char32_t ch = 0;      // 0 for a cell nothing was written to
  int foreground = -1;  // palette index 0-255; -1 the terminal's default
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int columns);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Bytes may end inside a UTF-8 sequence: the rest comes with the next feed.
  void feed(std::string_view bytes);
  void resize(int rows, int columns);

  TermCell cell(int row, int column) const;  // 1-based
  // The code point in a cell, ' ' for an empty one.
  char32_t glyph(int row, int column) const;
  int foreground(int row, int column) const { return cell(row, column).foreground; }
  int background(int row, int column) const { return cell(row, column).background; }
  bool blink(int row, int column) const { return cell(row, column).blink; }
  // The whole row as UTF-8, empty cells as blanks.
  std::string rowText(int row) const;
  // `length` cells of row `row` from `column`, as UTF-8.
  std::string text(int row, int column, int length) const;
  // Every row, one per line: for failure messages.
  std::string dump() const;

  int cursorRow() const;  // 1-based
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  int bells() const { return bells_; }
  // Lines scrolled off the top of the whole screen.
  int linesScrolledOff() const { return scrolledOff_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  static int onTermProp(int prop, void* value, void* user);
  int paletteIndex(const void* colour) const;

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  std::string partial_;  // the start of a UTF-8 sequence cut off by the last feed
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  int bells_ = 0;
  int scrolledOff_ = 0;
};

}  // namespace kova::test
