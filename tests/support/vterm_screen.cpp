/*
 * Runs terminal output through libvterm and answers what a user would see: characters, colours,
 * attributes, the cursor, and counts of bells and scrolled lines. feed hands over complete UTF-8
 * only and holds a cut sequence in partial_ for the next call; libvterm reports bells, scrolling
 * and cursor properties through callbacks that update this object. Rows and columns are 1-based
 * here and 0-based in libvterm, so cell and the cursor methods shift by one.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include <stdexcept>

namespace kova::test {
namespace {

// For example U+2500 becomes E2 94 80: the top four bits go into the lead byte, then two groups of
// six.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// How many bytes at the end of `bytes` start a UTF-8 sequence that is not
// complete yet. (libvterm 0.1 takes such a cut sequence for a character of its
// own, which shifts the rest of the row by one cell.)
std::size_t incompleteTail(std::string_view bytes) {
  // With E2 94 at the end, 94 is a continuation byte and E2 announces three bytes, so 2 is
  // returned; with E2 94 80 the sequence is whole and 0 is returned. Looking back three bytes is
  // enough, as a sequence has at most four.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns) : rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer rather than a copy; one table serves all instances,
  // with this passed as user to tell them apart.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      return onTermProp(prop, value, user);
    };
    cb.bell = [](void* user) {
      ++static_cast<VtermScreen*>(user)->bells_;
      return 1;
    };
    cb.sb_pushline = [](int, const VTermScreenCell*, void* user) {
      ++static_cast<VtermScreen*>(user)->scrolledOff_;
      return 1;
    };
    return cb;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Comes after the callbacks are set, so cursor properties reported during the reset reach this
  // object.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  vterm_free(vt_);
}

int VtermScreen::onTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  const auto* v = static_cast<const VTermValue*>(value);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = v->boolean != 0;
  if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = v->number;
  return 1;
}

void VtermScreen::feed(std::string_view bytes) {
  std::string data = std::move(partial_);
  data.append(bytes);
  const std::size_t keep = incompleteTail(data);
  partial_ = data.substr(data.size() - keep);
  data.resize(data.size() - keep);
  if (!data.empty()) vterm_input_write(vt_, data.data(), data.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

// Indexed colours as they are; RGB ones (other library versions) matched
// against the first sixteen palette entries.
int VtermScreen::paletteIndex(const void* colour) const {
  VTermColor c = *static_cast<const VTermColor*>(colour);
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  const VTermState* state = vterm_obtain_state(vt_);
  for (int i = 0; i < 16; ++i) {
    VTermColor p;
    vterm_state_get_palette_color(state, i, &p);
    // A palette entry may itself be stored as an index, so it is converted before its RGB fields
    // are compared.
    vterm_screen_convert_color_to_rgb(screen_, &p);
    if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue) {
      return i;
    }
  }
  return -2;  // a colour outside the sixteen
}

TermCell VtermScreen::cell(int row, int column) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  TermCell out;
  // Only the first code point is kept; combining marks after it are dropped.
  out.ch = c.chars[0];
  out.foreground = paletteIndex(&c.fg);
  out.background = paletteIndex(&c.bg);
  out.blink = c.attrs.blink != 0;
  out.bold = c.attrs.bold != 0;
  out.reverse = c.attrs.reverse != 0;
  return out;
}

char32_t VtermScreen::glyph(int row, int column) const {
  const char32_t ch = cell(row, column).ch;
  // An empty cell holds 0; a space keeps the text aligned with the columns.
  return ch == 0 ? U' ' : ch;
}

std::string VtermScreen::text(int row, int column, int length) const {
  std::string text;
  // Stops at the right edge: on 80 columns, column 78 with length 5 gives three characters.
  for (int c = column; c < column + length && c <= columns_; ++c) appendUtf8(text, glyph(row, c));
  return text;
}

std::string VtermScreen::rowText(int row) const { return text(row, 1, columns_); }

std::string VtermScreen::dump() const {
  std::string all;
  for (int row = 1; row <= rows_; ++row) {
    all += rowText(row);
    all += '\n';
  }
  return all;
}

int VtermScreen::cursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::cursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

}  // namespace kova::test
