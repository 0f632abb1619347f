#include "console/renderer.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"
#include "console/size_notice.h"
#include "console/vga_colours.h"

namespace kova {
namespace {

// The terminal sequences the renderer uses, ECMA-48 and xterm. None of them
// switches a character set or leaves a mode the reset sequences do not undo.
constexpr std::string_view kResetAttributes = "\x1b[0m";  // SGR 0
constexpr std::string_view kHideCursor = "\x1b[?25l";     // DECTCEM off
constexpr std::string_view kShowCursor = "\x1b[?25h";     // DECTCEM on
constexpr std::string_view kHomeAndErase = "\x1b[H\x1b[2J";
constexpr std::string_view kDefaultCursorShape = "\x1b[0 q";  // DECSCUSR 0
// DECSCUSR parameters: 4 steady underline (overwrite mode); 2 steady block
// for the insert mode's lower half block, which DECSCUSR does not offer.
constexpr int kUnderlineStyle = 4;
constexpr int kBlockStyle = 2;
constexpr int kStyleUnknown = -1;

constexpr char kBell = '\a';
constexpr int kAttrUnknown = -1;

void appendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

// One colour's SGR parameters: `base` + the ANSI number from the palette (30
// foreground, 40 background, 90 bright foreground), or `rgbIntroducer`
// (38 or 48) with the VGA values.
void appendColour(std::string& out, int pcColour, int base, int rgbIntroducer, ColourMode mode) {
  // PC colour number (low three bits) to ANSI colour number: the PC counts
  // 1 blue and 4 red, ANSI 1 red and 4 blue.
  static constexpr int kPcToAnsi[8] = {
      0,  // black
      4,  // blue
      2,  // green
      6,  // cyan
      1,  // red
      5,  // magenta
      3,  // brown: ANSI yellow
      7,  // light grey: ANSI white
  };
  if (mode == ColourMode::kTrueColour) {
    const Rgb& rgb = kVgaColours[static_cast<std::size_t>(pcColour)];
    out += std::to_string(rgbIntroducer);
    out += ";2;";
    out += std::to_string(rgb.red);
    out += ';';
    out += std::to_string(rgb.green);
    out += ';';
    out += std::to_string(rgb.blue);
    return;
  }
  out += std::to_string(base + kPcToAnsi[pcColour & 0x07]);
}

// SGR for `attr`, with only the parts that differ from `previous` (all of
// them, after a reset, when `previous` is unknown).
void appendSgr(std::string& out, int attr, int previous, ColourMode mode) {
  const bool known = previous != kAttrUnknown;
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  const bool blink = (attr & 0x80) != 0;

  out += "\x1b[";
  bool first = true;
  auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  if (!known) {
    separate();
    out += '0';
  }
  if (!known || (previous & 0x0F) != foreground) {
    separate();
    // Dark grey to bright white as the bright colours 90-97, not as bold.
    appendColour(out, foreground, foreground < 8 ? 30 : 90, 38, mode);
  }
  // The background is always set, so a light terminal theme still shows black.
  if (!known || ((previous >> 4) & 0x07) != background) {
    separate();
    appendColour(out, background, 40, 48, mode);
  }
  if (known ? ((previous & 0x80) != 0) != blink : blink) {
    separate();
    out += blink ? "5" : "25";
  }
  out += 'm';
}

// A cell that shows nothing: a blank glyph on the black background.
bool isEmptyCell(const Cell& cell) {
  const bool blankGlyph = cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF;
  return blankGlyph && ((cell.attr >> 4) & 0x07) == 0;
}

bool lastRowEmpty(const ScreenModel& screen) {
  for (int column = 1; column <= kColumns; ++column) {
    if (!isEmptyCell(screen.cell(kRows, column))) return false;
  }
  return true;
}

// How many rows of the screen the terminal shows: all 25, or rows 1-24 on a
// terminal of 24 rows while row 25 (the key-label line, off in the
// program's flow) holds nothing; 0 when the terminal is too small for that.
int rowsShown(const ScreenModel& screen, TermSize size) {
  if (size.columns < kColumns) return 0;
  if (size.rows >= kRows) return kRows;
  if (size.rows == kScrollRows && lastRowEmpty(screen)) return kScrollRows;
  return 0;
}

bool sameSize(TermSize a, TermSize b) {
  return a.rows == b.rows && a.columns == b.columns;
}

}  // namespace

Renderer::Renderer(bool utf8, ColourMode colours) : utf8_(utf8), colours_(colours) {}

std::string Renderer::update(const ScreenModel& screen, CursorShape shape, int bells,
                             TermSize size) {
  std::string out;
  // Until the screen is first drawn the terminal keeps what it shows.
  if (screen.drawn()) {
    if (!sameSize(size, size_)) {
      // A resized terminal may have moved or reflowed what it shows, and a
      // notice names the size.
      valid_ = false;
      tooSmall_ = false;
      size_ = size;
    }
    if (const int rows = rowsShown(screen, size); rows != 0) {
      rows_ = rows;
      drawCells(out, screen);
      placeCursor(out, screen, shape);
    } else {
      showNotice(out, lastRowEmpty(screen) ? kScrollRows : kRows);
    }
  }
  out.append(static_cast<std::size_t>(std::max(bells, 0)), kBell);
  return out;
}

void Renderer::invalidate() {
  valid_ = false;
  tooSmall_ = false;
  cursorStyle_ = kStyleUnknown;
}

void Renderer::drawCells(std::string& out, const ScreenModel& screen) {
  const bool full = !valid_;
  if (full) {
    out += kResetAttributes;
    out += kHideCursor;
    out += kHomeAndErase;
    cursorVisible_ = false;
    shownAttr_ = kAttrUnknown;
    shownRow_ = 1;
    shownColumn_ = 1;
    valid_ = true;
    tooSmall_ = false;
  }
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      Cell& shown = shown_[row - 1][column - 1];
      if (!full && shown == cell) continue;
      if (cursorVisible_) {
        out += kHideCursor;  // no cursor jumping about while cells change
        cursorVisible_ = false;
      }
      drawCell(out, row, column, cell);
      shown = cell;
    }
  }
  // Column 80 leaves the terminal at its last column (or pending wrap): put
  // the cursor back on a known cell so nothing can wrap or scroll.
  if (shownRow_ == 0) {
    moveTo(out, std::min(screen.cursorRow(), rows_), std::min(screen.cursorColumn(), kColumns));
  }
}

void Renderer::drawCell(std::string& out, int row, int column, const Cell& cell) {
  moveTo(out, row, column);
  if (cell.attr != shownAttr_) {
    appendSgr(out, cell.attr, shownAttr_, colours_);
    shownAttr_ = cell.attr;
  }
  if (utf8_) {
    out += cp437Utf8(cell.ch);
  } else {
    out += cp437Ascii(cell.ch);
  }
  if (column == kColumns) {
    shownRow_ = 0;  // unknown until positioned again
  } else {
    shownColumn_ = column + 1;
  }
}

void Renderer::moveTo(std::string& out, int row, int column) {
  if (row == shownRow_ && column == shownColumn_) return;
  appendCursorPosition(out, row, column);
  shownRow_ = row;
  shownColumn_ = column;
}

void Renderer::placeCursor(std::string& out, const ScreenModel& screen, CursorShape shape) {
  if (shape == CursorShape::kHidden) {
    if (cursorVisible_) out += kHideCursor;
    cursorVisible_ = false;
    return;
  }
  const int style = shape == CursorShape::kUnderline ? kUnderlineStyle : kBlockStyle;
  if (style != cursorStyle_) {
    out += "\x1b[";
    out += std::to_string(style);
    out += " q";
    cursorStyle_ = style;
  }
  // The pending-wrap column 81 is shown in column 80.
  moveTo(out, std::min(screen.cursorRow(), rows_), std::min(screen.cursorColumn(), kColumns));
  if (!cursorVisible_) out += kShowCursor;
  cursorVisible_ = true;
}

void Renderer::showNotice(std::string& out, int neededRows) {
  if (tooSmall_) return;  // shown already for this size
  out += kResetAttributes;
  out += kHideCursor;
  out += kHomeAndErase;
  // Each line placed by itself, so nothing wraps or scrolls the terminal.
  int row = 0;
  for (const std::string& line : sizeNoticeLines(size_.columns, size_.rows, neededRows)) {
    appendCursorPosition(out, ++row, 1);
    out += line;
  }
  tooSmall_ = true;
  valid_ = false;  // the full screen comes back once the terminal fits
  cursorVisible_ = false;
  shownAttr_ = kAttrUnknown;
  shownRow_ = 0;
}

std::string Renderer::startSequence() {
  return std::string(kHideCursor);
}

std::string Renderer::endSequence(int row, int column) {
  std::string out(kResetAttributes);
  out += kDefaultCursorShape;
  appendCursorPosition(out, row, column);
  out += kShowCursor;
  return out;
}

std::string Renderer::belowScreenSequence() {
  // A row beyond the terminal's last is taken as its last.
  return "\x1b[999;1H\r\n";
}

std::string Renderer::crashResetSequence() {
  std::string out(kResetAttributes);
  out += kDefaultCursorShape;
  out += kShowCursor;
  return out;
}

}  // namespace kova
