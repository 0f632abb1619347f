#pragma once

#include <cstdint>

#include "numtext/ext64.h"

namespace kova {

// Nearest integer, ties to even; outside -2147483648..2147483647, or not a
// number, stops with "Overflow".
std::int32_t roundToInt32(double value);
// The same, rounding straight from the 64-bit-significand form.
std::int32_t roundToInt32(const Ext64& value);

}  // namespace kova
