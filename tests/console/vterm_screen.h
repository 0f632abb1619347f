#pragma once

// A terminal emulator for the renderer tests: bytes go in, cells, colours
// and the cursor come out, as a user of an xterm-like terminal would see them.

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

  void feed(std::string_view bytes);
  void resize(int rows, int columns);

  TermCell cell(int row, int column) const;  // 1-based
  std::string rowText(int row) const;        // UTF-8, trailing blanks dropped
  int cursorRow() const;                     // 1-based
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  int bells() const { return bells_; }
  // Lines scrolled off the top of the whole screen.
  int linesScrolledOff() const { return scrolledOff_; }

 private:
  static int onTermProp(int prop, void* value, void* user);
  int paletteIndex(const void* colour) const;

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int columns_;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  int bells_ = 0;
  int scrolledOff_ = 0;
};

}  // namespace kova::test
