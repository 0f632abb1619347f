/*
 * Turns a stream of terminal output bytes into a grid of PC text cells, each a 16-bit character
 * with an attribute byte, and notes which part of each row changed. feed() runs a small state
 * machine: plain bytes go through ground() to put(), and a finished control sequence goes to
 * control(), which may pass it to selectGraphics(). The parsing state lives in members, so a
 * sequence or UTF-8 character may be split between calls. Cell writes that alter something reach
 * touch(), and takeChanges() hands over the collected spans and starts afresh.
 */
#include "console/cell_screen.h"

#include <algorithm>

#include "console/vga_colours.h"

namespace kova {
namespace {

// Light grey on black. The low four bits are the foreground, bits 4 to 6 the background and bit 7
// blinking.
constexpr std::uint8_t kDefaultAttr = 0x07;

// ANSI colour number to PC colour number: ANSI counts 1 red and 4 blue,
// the PC 1 blue and 4 red.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC colour whose VGA value is (r, g, b), or -1.
int pcColourOf(int red, int green, int blue) {
  for (std::size_t i = 0; i < kVgaColours.size(); ++i) {
    const Rgb& rgb = kVgaColours[i];
    if (rgb.red == red && rgb.green == green && rgb.blue == blue) return static_cast<int>(i);
  }
  return -1;
}

// A parameter that is missing or 0 takes the fallback, so "ESC[0;5H" means row 1, column 5.
int param(const std::vector<int>& params, std::size_t index, int fallback) {
  return index < params.size() && params[index] > 0 ? params[index] : fallback;
}

}  // namespace

CellScreen::CellScreen() {
  // Columns count from 1, so 0 marks a row without changes.
  firstChanged_.fill(0);
  lastChanged_.fill(0);
}

void CellScreen::feed(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::kGround:
        ground(byte);
        break;
      case State::kEscape:
        if (byte == '[') {
          state_ = State::kControl;
          params_.clear();
          privateMark_ = false;
          intermediate_ = 0;
        } else {
          state_ = State::kGround;
        }
        break;
      case State::kControl:
        if (byte >= '0' && byte <= '9') {
          if (params_.empty()) params_.push_back(0);
          // The cap keeps a long run of digits from overflowing the int.
          params_.back() = std::min(params_.back() * 10 + (byte - '0'), 9999);
        } else if (byte == ';') {
          // An empty first parameter still takes its place: ";5" gives 0 and 5.
          if (params_.empty()) params_.push_back(0);
          params_.push_back(0);
        } else if (byte == '?') {
          privateMark_ = true;
        } else if (byte >= 0x20 && byte <= 0x2F) {
          intermediate_ = static_cast<char>(byte);
        } else if (byte >= 0x40 && byte <= 0x7E) {
          control(static_cast<char>(byte));
          state_ = State::kGround;
        } else {
          state_ = State::kGround;
        }
        break;
    }
  }
}

void CellScreen::ground(unsigned char byte) {
  // A UTF-8 character is gathered six bits at a time: C3 leaves 3, then A9 makes (3 << 6) | 0x29 =
  // 0xE9. A byte that doesn't continue it puts '?' for the broken character and is then handled in
  // its own right.
  if (pendingBytes_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      pending_ = (pending_ << 6) | (byte & 0x3F);
      if (--pendingBytes_ == 0) put(pending_);
      return;
    }
    pendingBytes_ = 0;
    put(u'?');
  }
  if (byte == 0x1B) {
    state_ = State::kEscape;
  } else if (byte == '\a') {
    ++bells_;
  } else if (byte == '\r') {
    column_ = 1;
  } else if (byte == '\n') {
    // The column stays as it is, and at the last row nothing scrolls.
    row_ = std::min(row_ + 1, kRows);
  } else if (byte < 0x20 || byte == 0x7F) {
    // no other control has a meaning here
  } else if (byte < 0x80) {
    put(byte);
  } else if ((byte & 0xE0) == 0xC0) {
    pending_ = byte & 0x1F;
    pendingBytes_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    pending_ = byte & 0x0F;
    pendingBytes_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    pending_ = byte & 0x07;
    pendingBytes_ = 3;
  } else {
    put(u'?');
  }
}

void CellScreen::control(char final) {
  if (privateMark_) {
    if (param(params_, 0, 0) == 25 && (final == 'h' || final == 'l')) cursorVisible_ = final == 'h';
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      row_ = std::clamp(param(params_, 0, 1), 1, kRows);
      column_ = std::clamp(param(params_, 1, 1), 1, kColumns);
      break;
    case 'J':
      if (param(params_, 0, 0) == 2) {
        for (int row = 1; row <= kRows; ++row) {
          for (int column = 1; column <= kColumns; ++column) {
            ConsoleCell& cell =
                cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
            // Erased cells keep the current background but lose foreground and blinking: 0x1F
            // erases to 0x10. The cursor doesn't move.
            const ConsoleCell blank{u' ', static_cast<std::uint8_t>(attr_ & 0x70)};
            if (cell != blank) {
              cell = blank;
              touch(row, column);
            }
          }
        }
      }
      break;
    case 'm':
      selectGraphics();
      break;
    case 'q':
      if (intermediate_ == ' ') cursorStyle_ = param(params_, 0, 0);
      break;
    default:
      break;
  }
}

void CellScreen::selectGraphics() {
  // A bare "ESC[m" counts as a reset.
  if (params_.empty()) params_.push_back(0);
  for (std::size_t i = 0; i < params_.size(); ++i) {
    const int p = params_[i];
    if (p == 0) {
      attr_ = kDefaultAttr;
    } else if (p >= 30 && p <= 37) {
      attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | kAnsiToPc[p - 30]);
    } else if (p >= 90 && p <= 97) {
      attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | (kAnsiToPc[p - 90] + 8));
    } else if (p >= 40 && p <= 47) {
      // The mask keeps blinking and foreground: 41 turns 0x07 into 0x47.
      attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | (kAnsiToPc[p - 40] << 4));
    } else if (p == 5) {
      attr_ |= 0x80;
    } else if (p == 25) {
      attr_ &= 0x7F;
    } else if ((p == 38 || p == 48) && i + 4 < params_.size() && params_[i + 1] == 2) {
      const int colour = pcColourOf(params_[i + 2], params_[i + 3], params_[i + 4]);
      if (colour >= 0) {
        // A background has only three bits, since the fourth would set blinking, so colour 12
        // becomes 4.
        attr_ = p == 38 ? static_cast<std::uint8_t>((attr_ & 0xF0) | colour)
                        : static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
      }
      // Skipped even when no PC colour matches, or the colour's components would be read as codes
      // of their own.
      i += 4;
    }
  }
}

void CellScreen::put(char32_t c) {
  // Writing the last column leaves column_ one past the edge, and the wrap waits for the next
  // character. A carriage return before that stays on the same row.
  if (column_ > kColumns) {  // the wrap the last column left pending
    column_ = 1;
    row_ = std::min(row_ + 1, kRows);
  }
  const char16_t unit = c < 0x10000 ? static_cast<char16_t>(c) : u'?';
  ConsoleCell& cell =
      cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)];
  const ConsoleCell wanted{unit, attr_};
  // Rewriting a cell with what it already holds reports no change.
  if (cell != wanted) {
    cell = wanted;
    touch(row_, column_);
  }
  ++column_;
}

// Keeps one span per row, so changes at columns 3 and 10 report 3 to 10, with the untouched cells
// between them.
void CellScreen::touch(int row, int column) {
  int& first = firstChanged_[static_cast<std::size_t>(row - 1)];
  int& last = lastChanged_[static_cast<std::size_t>(row - 1)];
  if (first == 0 || column < first) first = column;
  if (column > last) last = column;
}

// Spans come in row order with both ends included. Taking them clears the record, so each change
// is reported once.
std::vector<ChangedSpan> CellScreen::takeChanges() {
  std::vector<ChangedSpan> changes;
  for (int row = 1; row <= kRows; ++row) {
    int& first = firstChanged_[static_cast<std::size_t>(row - 1)];
    int& last = lastChanged_[static_cast<std::size_t>(row - 1)];
    if (first != 0) changes.push_back({row, first, last});
    first = 0;
    last = 0;
  }
  return changes;
}

int CellScreen::takeBells() {
  const int bells = bells_;
  bells_ = 0;
  return bells;
}

}  // namespace kova
