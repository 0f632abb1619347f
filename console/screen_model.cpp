#include "console/screen_model.h"

#include <string>

#include "stop/fatal_stop.h"

namespace kova {
namespace {

constexpr int kPendingWrap = kColumns + 1;
constexpr int kLabelSlotWidth = 8;
constexpr int kLabelSlots = 10;

// Control codes with an action when written; the others show their glyph.
enum ControlCode : std::uint8_t {
  kBell = 7,
  kTab = 9,
  kLineFeed = 10,
  kHome = 11,
  kFormFeed = 12,
  kCarriageReturn = 13,
  kCursorRight = 28,
  kCursorLeft = 29,
  kCursorUp = 30,
  kCursorDown = 31,
};

}  // namespace

ScreenModel::ScreenModel() = default;

std::uint8_t ScreenModel::currentAttr() const {
  return makeAttr(foreground_ & 0x0F, background_, foreground_ >= 16);
}

void ScreenModel::setCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

int ScreenModel::takeBells() {
  const int bells = bells_;
  bells_ = 0;
  return bells;
}

void ScreenModel::clearScreen() {
  const Cell blank{' ', currentAttr()};
  for (int row = 0; row < kScrollRows; ++row) cells_[row].fill(blank);
  if (labelLine_) {
    drawLabelLine();
  } else {
    cells_[kRows - 1].fill(blank);
  }
  setCursor(1, 1);
  drawn_ = true;
}

void ScreenModel::setForeground(int colour) {
  if (colour < 0 || colour > 31) fatalStop(ErrorCode::kIllegalFunctionCall);
  foreground_ = colour;
}

void ScreenModel::moveCursor(int row, int column) {
  const int lastRow = labelLine_ ? kScrollRows : kRows;
  if (row < 1 || row > lastRow || column < 1 || column > kColumns) {
    fatalStop(ErrorCode::kIllegalFunctionCall);
  }
  setCursor(row, column);
}

void ScreenModel::writeText(std::string_view text) {
  // Line-fit rule: an item that does not fit the rest of the row starts on
  // the next one, unless the cursor is already at the start of a row.
  const auto columnsLeft = static_cast<std::size_t>(kPendingWrap - column_);
  if (text.size() > columnsLeft && column_ != 1) lineEnd();
  for (const char c : text) putChar(static_cast<std::uint8_t>(c));
}

void ScreenModel::writeTextLine(std::string_view text) {
  writeText(text);
  lineEnd();
}

void ScreenModel::keyLabelsOff() {
  if (!labelLine_) return;
  labelLine_ = false;
  cells_[kRows - 1].fill(Cell{' ', currentAttr()});
  drawn_ = true;
}

void ScreenModel::keyLabelsOn() {
  if (labelLine_) return;
  labelLine_ = true;
  drawLabelLine();
}

void ScreenModel::writeGlyph(std::uint8_t ch) {
  if (column_ == kPendingWrap) lineEnd();
  cellAt(row_, column_) = Cell{ch, currentAttr()};
  ++column_;
  drawn_ = true;
}

void ScreenModel::lineEnd() {
  if (nextRow()) drawn_ = true;
  column_ = 1;
}

bool ScreenModel::nextRow() {
  // Row 25 counts as row 24: moving on from there scrolls rows 1-24.
  if (row_ < kScrollRows) {
    ++row_;
    return false;
  }
  scrollUp();
  row_ = kScrollRows;
  return true;
}

void ScreenModel::writeReportChar(std::uint8_t ch) {
  // drawn_ is left alone: the report changes cells only on a screen that has
  // been drawn already.
  switch (ch) {
    case kBell:
      ++bells_;
      return;
    case kCarriageReturn:
      column_ = 1;
      return;
    case kLineFeed:
      nextRow();
      return;
    default:
      break;
  }
  if (column_ == kPendingWrap) {
    nextRow();
    column_ = 1;
  }
  cellAt(row_, column_).ch = ch;
  ++column_;
}

// A written character: the control codes below act, every other code is a glyph.
void ScreenModel::putChar(std::uint8_t ch) {
  switch (ch) {
    case kBell:
      ++bells_;
      break;
    case kTab:
      do {
        writeGlyph(' ');
      } while ((column_ - 1) % 8 != 0);
      break;
    case kLineFeed:
    case kCarriageReturn:
      lineEnd();
      break;
    case kHome:
      setCursor(1, 1);
      break;
    case kFormFeed:
      clearScreen();
      break;
    // The pending-wrap column is shown in column 80 and moves from there.
    case kCursorRight:
      if (column_ < kColumns) {
        ++column_;
      } else if (row_ < kScrollRows) {
        setCursor(row_ + 1, 1);
      }
      break;
    case kCursorLeft:
      if (column_ > kColumns) {
        column_ = kColumns - 1;
      } else if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        setCursor(row_ - 1, kColumns);
      }
      break;
    case kCursorUp:
      if (row_ > 1) --row_;
      break;
    case kCursorDown:
      if (row_ < kScrollRows) ++row_;
      break;
    default:
      writeGlyph(ch);
      break;
  }
}

void ScreenModel::scrollUp() {
  for (int row = 0; row + 1 < kScrollRows; ++row) cells_[row] = cells_[row + 1];
  cells_[kScrollRows - 1].fill(Cell{' ', currentAttr()});
}

// Ten slots of eight columns, each the key number at its start, then blanks.
void ScreenModel::drawLabelLine() {
  auto& line = cells_[kRows - 1];
  line.fill(Cell{' ', currentAttr()});
  for (int key = 1; key <= kLabelSlots; ++key) {
    const std::string number = std::to_string(key);
    for (std::size_t i = 0; i < number.size(); ++i) {
      line[(key - 1) * kLabelSlotWidth + i].ch = static_cast<std::uint8_t>(number[i]);
    }
  }
  drawn_ = true;
}

}  // namespace kova
