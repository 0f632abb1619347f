/*
 * Chooses palette or 24-bit colour output.
 */
#include "console/terminal_colours.h"

#include <string_view>

namespace kova {

ColourMode colourModeFor(const char* colorterm, bool palette) {
  // Null must return here, before string_view reads it.
  if (palette || colorterm == nullptr) return ColourMode::kPalette;
  const std::string_view value(colorterm);
  // Case matters: "TrueColor" gives the palette.
  return value == "truecolor" || value == "24bit" ? ColourMode::kTrueColour : ColourMode::kPalette;
}

}  // namespace kova
