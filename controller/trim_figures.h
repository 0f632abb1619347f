#pragma once

// The trim screen's figures: an offset in counts as the screen shows it (8 hex
// digits, parts per 10^12 of the output, hertz at the nominal), the step in
// counts and ppt, and the guard as a number of counts. Exact rational
// arithmetic, rounded only where shown.

#include <cstdint>
#include <string>

#include "console/trim_screen.h"
#include "unit/binary_offset.h"

namespace kova {

// Shown decimals: ppt to 0.001, hertz to 0.1 uHz, nearest, ties to even.
inline constexpr int kPptDecimals = 3;
inline constexpr int kHertzDecimals = 7;

OffsetFigures offsetFiguresOf(std::int32_t counts, const OffsetScale& scale);

// "10 counts = 6.800 ppt".
std::string stepText(std::int32_t counts, const OffsetScale& scale);

// "10000000 Hz", "6.8e-13 per count".
std::string nominalText(const OffsetScale& scale);
std::string scaleText(const OffsetScale& scale);

// The largest count whose offset stays within +-kOffsetGuardHz at the nominal.
std::int64_t guardCounts(const OffsetScale& scale);

// A figure with its sign ("+" before a positive value) and `decimals` decimals.
std::string signedFixedText(const Rational& value, int decimals);

}  // namespace kova
