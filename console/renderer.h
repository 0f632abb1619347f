#pragma once

// Shows the screen model on an ECMA-48 / xterm terminal. The renderer keeps
// what the terminal was last sent and sends only the cells, colours and
// cursor changes since then.

#include <array>
#include <cstdint>
#include <string>

#include "console/screen_model.h"

namespace kova {

struct TermSize {
  int rows = kRows;
  int columns = kColumns;
};

// How colours are written: as the terminal's own 16 palette colours, or as
// the VGA's RGB values in 24-bit SGR, which a terminal theme cannot change.
enum class ColourMode { kPalette, kTrueColour };

// kHalfBlock (insert mode) shows as a block: DECSCUSR has no half-height block.
enum class CursorShape { kHidden, kUnderline, kHalfBlock };

class Renderer {
 public:
  // utf8: glyphs as UTF-8 code page 437 shapes; otherwise plain ASCII shapes.
  explicit Renderer(bool utf8, ColourMode colours = ColourMode::kPalette);

  // Bytes that make the terminal show `screen`, the cursor in `shape` and
  // `bells` bells. A terminal of 80x24 shows rows 1-24 while row 25 is empty.
  // A terminal smaller than that, or of 24 rows while row 25 holds something,
  // gets a notice instead, and the screen again once it fits.
  std::string update(const ScreenModel& screen, CursorShape shape, int bells, TermSize size);
  // The terminal's contents are unknown (after a stop and continue): the next
  // update repaints everything.
  void invalidate();

  // Sent once when the console takes the terminal over: hides the cursor and
  // changes nothing else.
  static std::string startSequence();
  // Sent at the end: attributes reset, cursor shape reset, cursor shown at its
  // position (`row`, `column` 1-based, on the terminal).
  static std::string endSequence(int row, int column);
  // After the end: the cursor to a new line below the last row of the
  // terminal, the screen scrolled up by one row, so text written next
  // (a program's closing list) stands under the screen instead of on it.
  static std::string belowScreenSequence();
  // The reset written by the crash handler, where nothing can be computed.
  static std::string crashResetSequence();

 private:
  void drawCells(std::string& out, const ScreenModel& screen);
  void drawCell(std::string& out, int row, int column, const Cell& cell);
  void moveTo(std::string& out, int row, int column);
  void placeCursor(std::string& out, const ScreenModel& screen, CursorShape shape);
  // The notice for a terminal smaller than `neededRows` x 80.
  void showNotice(std::string& out, int neededRows);

  bool utf8_;
  ColourMode colours_;
  bool valid_ = false;     // shown_ is what the terminal shows
  bool tooSmall_ = false;  // the size notice is on the terminal
  TermSize size_;          // of the last update
  int rows_ = kRows;       // the screen rows the terminal shows: 25, or 24
  std::array<std::array<Cell, kColumns>, kRows> shown_{};
  int shownRow_ = 0, shownColumn_ = 0;  // the terminal's cursor; row 0: unknown
  bool cursorVisible_ = false;          // startSequence hides it
  int cursorStyle_ = 0;                 // DECSCUSR last sent; 0 the default, -1 unknown
  int shownAttr_ = -1;                  // -1: unknown
};

}  // namespace kova
