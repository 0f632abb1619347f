#pragma once

#include <string_view>

namespace kova {

// Device-name order in which runs of digits compare by value: ttyS2 before
// ttyS10, ttyACM0 before ttyS0. Names that differ only in leading zeros are
// ordered by their text, so the order is strict.
bool naturalLess(std::string_view a, std::string_view b);

}  // namespace kova
