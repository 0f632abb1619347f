#pragma once

// The trim screen's two help pages as data, in the steps of the working
// screen's help pages (console/help_text.h): the keys, the figures, warm-up
// and lock, the EEPROM's wear.

#include <span>

#include "console/help_text.h"

namespace kova::trim_help_text {

inline constexpr int kFinalColour = 15;  // set after the last page

// Both pages in order.
std::span<const std::span<const help_text::HelpStep>> pages();

}  // namespace kova::trim_help_text
