/*
 * Keeps a libvterm terminal that takes in a program's output and answers what stands in its cells.
 * Bytes come in through feed(), and while it runs libvterm calls back to record the cursor's
 * visibility and count bells. The read methods look the cells up afresh on each call. Rows and
 * columns count from 1 here and from 0 in libvterm, so cellOf() and the cursor methods convert
 * between the two.
 */
#include "vt_screen.h"

#include <vterm.h>

namespace kova::e2e {

namespace {

// The lead byte tells the length and each later byte carries six bits: U+00E9 becomes C3 A9,
// U+2500 becomes E2 94 80.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// How many bytes at the end of `bytes` start a UTF-8 sequence that is not
// complete yet. (libvterm 0.1 takes such a cut sequence for a character of its
// own, which shifts the rest of the row by one cell.)
std::size_t incompleteTail(std::string_view bytes) {
  // Three bytes back is enough, as the longest sequence has four. After E2 94 the lead is found at
  // back 2 and needs 3 bytes, so 2 are held; after E2 94 80 nothing is.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

VTermScreenCell cellOf(VTermScreen* screen, int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

int paletteIndex(const VTermColor& colour, bool foreground) {
  // The default is asked first because a default colour also carries an indexed or RGB type and
  // would pass for a plain one.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // an RGB colour: the program never sends one
}

}  // namespace

VtScreen::VtScreen(int rows, int columns) : rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer, not a copy, so the table must outlive every screen. All screens
  // share it, and the user pointer tells them apart.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    return onSetTermProp(static_cast<int>(prop), value, user);
  };
  callbacks.bell = [](void* user) { return onBell(user); };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Comes after the callbacks are set, so that properties set by the reset reach this object.
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::feed(std::string_view bytes) {
  std::string data = std::move(partial_);
  data.append(bytes);
  const std::size_t keep = incompleteTail(data);
  // A cut sequence waits here for the next chunk, whose bytes are put after it.
  partial_ = data.substr(data.size() - keep);
  data.resize(data.size() - keep);
  if (!data.empty()) vterm_input_write(vt_, data.data(), data.size());
}

int VtScreen::onSetTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtScreen*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    self->cursorVisible_ = static_cast<VTermValue*>(value)->boolean != 0;
  }
  return 1;
}

int VtScreen::onBell(void* user) {
  ++static_cast<VtScreen*>(user)->bells_;
  return 1;
}

char32_t VtScreen::glyph(int row, int column) const {
  const VTermScreenCell cell = cellOf(screen_, row, column);
  // An empty cell holds 0 and reads as a space, which keeps columns in place in the text.
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string VtScreen::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) appendUtf8(text, glyph(row, column));
  return text;
}

std::string VtScreen::text(int row, int column, int length) const {
  std::string text;
  // Cut off at the right edge: length 5 from column 78 of 80 gives three cells.
  for (int c = column; c < column + length && c <= columns_; ++c) appendUtf8(text, glyph(row, c));
  return text;
}

int VtScreen::foreground(int row, int column) const {
  return paletteIndex(cellOf(screen_, row, column).fg, true);
}

int VtScreen::background(int row, int column) const {
  return paletteIndex(cellOf(screen_, row, column).bg, false);
}

bool VtScreen::blink(int row, int column) const {
  return cellOf(screen_, row, column).attrs.blink != 0;
}

int VtScreen::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtScreen::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

std::string VtScreen::dump() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    text += rowText(row);
    text += '\n';
  }
  return text;
}

}  // namespace kova::e2e
