#pragma once

// Exact values written out in decimal: every digit the value has, none
// rounded away, or the digits as one before a point and a power of ten.

#include <optional>
#include <string>
#include <string_view>

#include "numtext/rational.h"

namespace kova {

// The decimals `value` has once written out, if 100 or fewer.
std::optional<int> decimalsOf(const Rational& value);

// `value`, which has a finite decimal form, written out exactly: "-0.001292",
// "147", "0". Nothing when it needs more than 100 decimals.
std::optional<std::string> exactDecimalText(const Rational& value);

// A plain decimal text ("0.00000000000068", "10000000", "-2.5") as one digit,
// the others after a point, and a power of ten: "6.8e-13", "1e7", "-2.5e0".
std::string scientificText(std::string_view plain);

}  // namespace kova
