/*
 * Feeds terminal output to a libvterm screen and reads back a cell's character and colours,
 * without converting RGB to palette or the reverse. feed flushes pending damage, and cell asks the
 * screen directly.
 */
#include "support/vterm_colours.h"

#include <vterm.h>

#include <stdexcept>

namespace kova::test {
namespace {

CellColour colourOf(const VTermColor& colour) {
  CellColour out;
  // Tested first, since a default colour also carries an index or RGB value; out then keeps its
  // index of -1.
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return out;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    out.index = colour.indexed.idx;
    return out;
  }
  out.rgb = true;
  out.red = colour.rgb.red;
  out.green = colour.rgb.green;
  out.blue = colour.rgb.blue;
  return out;
}

}  // namespace

VtermColours::VtermColours(int rows, int columns) {
  vt_ = vterm_new(rows, columns);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

VtermColours::~VtermColours() {
  vterm_free(vt_);
}

void VtermColours::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

ColouredCell VtermColours::cell(int row, int column) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  return ColouredCell{c.chars[0], colourOf(c.fg), colourOf(c.bg)};
}

}  // namespace kova::test
