#pragma once

// The colours of a libvterm screen as the terminal holds them: a 24-bit
// colour as its RGB values, a palette colour as its index. For checking that
// the PC colours reach the terminal as RGB, or as palette colours, cell by
// cell.

#include <cstdint>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace kova::test {

struct CellColour {
  bool rgb = false;  // written as a 24-bit colour
  int index = -1;    // the palette index when not; -1 the terminal's default
  std::uint8_t red = 0, green = 0, blue = 0;
};

struct ColouredCell {
  char32_t ch = 0;
  CellColour foreground;
  CellColour background;
};

class VtermColours {
 public:
  VtermColours(int rows, int columns);
  ~VtermColours();
  VtermColours(const VtermColours&) = delete;
  VtermColours& operator=(const VtermColours&) = delete;

  // Whole escape sequences and UTF-8 characters only.
  void feed(std::string_view bytes);
  ColouredCell cell(int row, int column) const;  // 1-based

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace kova::test
