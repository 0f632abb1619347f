#pragma once

// The PC text screen as plain data: 25 rows of 80 cells, each a code page 437
// character and a colour attribute, with the text cursor and the rules for
// writing, wrapping and scrolling. No terminal is involved here; the renderer
// shows this model on one.

#include <array>
#include <cstdint>
#include <string_view>

namespace kova {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kScrollRows = 24;  // rows 1-24 scroll, row 25 never moves

// Attribute byte as on the PC: bits 0-3 foreground, 4-6 background, 7 blink.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr std::uint8_t makeAttr(int foreground, int background, bool blink) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                   (blink ? 0x80 : 0));
}

class ScreenModel {
 public:
  ScreenModel();

  // The operations of the console's output, with their "Illegal function call" stops.
  void clearScreen();
  void setForeground(int colour);        // 0-31
  void moveCursor(int row, int column);  // row 1-24, or 25 while the label line is off; column 1-80
  void writeText(std::string_view text);
  void writeTextLine(std::string_view text);
  void keyLabelsOff();
  void keyLabelsOn();  // Ctrl-T in the line input toggles the line

  // One character written as a glyph whatever its code (the line input shows
  // control codes this way), with the wrap of an ordinary character.
  void writeGlyph(std::uint8_t ch);
  // A line end: column 1 of the next row, scrolling rows 1-24 at row 24 or 25.
  void lineEnd();
  // The fatal report's writing: the character goes into the cell at the
  // cursor keeping that cell's attribute; CR goes to column 1, LF to the next
  // row (scrolling), BEL rings.
  void writeReportChar(std::uint8_t ch);

  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  Cell& cellAt(int row, int column) { return cells_[row - 1][column - 1]; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }    // 81 is the pending-wrap position
  void setCursor(int row, int column);            // unchecked, 1-25 and 1-81
  int foreground() const { return foreground_; }  // 0-31 as set
  std::uint8_t currentAttr() const;
  bool labelLineOn() const { return labelLine_; }

  // Rings the bell without writing anything (the line input refusing a key).
  void ringBell() { ++bells_; }
  // Bells rung since the last takeBells().
  int takeBells();
  // Anything written, cleared or scrolled since start (the report's
  // characters do not count): until then the terminal is left as it was.
  bool drawn() const { return drawn_; }

 private:
  void putChar(std::uint8_t ch);
  bool nextRow();  // down one row, scrolling at row 24 or 25; true if it scrolled
  void scrollUp();
  void drawLabelLine();

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  bool labelLine_ = false;
  int bells_ = 0;
  bool drawn_ = false;
};

}  // namespace kova
