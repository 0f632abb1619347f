#pragma once

#include <string>

namespace kova {

// The exponent part of a number in exponent form: "D", the sign of `exponent`
// ("+" for zero), and its magnitude in at least two digits ("D+07", "D-17",
// "D+308").
std::string exponentText(int exponent);

}  // namespace kova
