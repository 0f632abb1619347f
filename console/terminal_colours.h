#pragma once

// How the screen's colours are written, from the terminal's COLORTERM
// variable and the --palette option.

#include "console/renderer.h"

namespace kova {

// 24-bit VGA colours when COLORTERM says "truecolor" or "24bit" and
// --palette was not given; the terminal's own palette otherwise.
// `colorterm` is the variable's value, or null when it is not set.
ColourMode colourModeFor(const char* colorterm, bool palette);

}  // namespace kova
