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

// kHalfBlock (insert mode) shows as a block: DECSCUSR has no half-height block.
enum class CursorShape { kHidden, kUnderline, kHalfBlock };

class Renderer {
 public:
  // utf8: glyphs as UTF-8 code page 437 shapes; otherwise plain ASCII shapes.
  explicit Renderer(bool utf8);

  // Bytes that make the terminal show `screen`, the cursor in `shape` and
  // `bells` bells. A terminal smaller than 80x25 gets a notice instead, and the
  // full screen again once it fits.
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
  // The reset written by the crash handler, where nothing can be computed.
  static std::string crashResetSequence();

 private:
  void drawCells(std::string& out, const ScreenModel& screen);
  void drawCell(std::string& out, int row, int column, const Cell& cell);
  void moveTo(std::string& out, int row, int column);
  void placeCursor(std::string& out, const ScreenModel& screen, CursorShape shape);
  void showNotice(std::string& out);

  bool utf8_;
  bool valid_ = false;     // shown_ is what the terminal shows
  bool tooSmall_ = false;  // the size notice is on the terminal
  TermSize size_;          // of the last update
  std::array<std::array<Cell, kColumns>, kRows> shown_{};
  int shownRow_ = 0, shownColumn_ = 0;  // the terminal's cursor; row 0: unknown
  bool cursorVisible_ = false;          // startSequence hides it
  int cursorStyle_ = 0;                 // DECSCUSR last sent; 0 the default, -1 unknown
  int shownAttr_ = -1;                  // -1: unknown
};

}  // namespace kova
