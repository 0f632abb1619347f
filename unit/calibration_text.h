#pragma once

// The figures of the calibration explanations, each as exact as it is shown:
// hertz to 1 µHz, fractions in parts per 10^9 to 0.0001, rounded to the
// nearest shown digit, ties to even.

#include <string>

#include "numtext/rational.h"

namespace kova {

// "8388607.991800 Hz".
std::string hertzText(const Rational& hz);
// The same with a sign, "+" before a positive value: "-8.237446 Hz".
std::string signedHertzText(const Rational& hz);
// A fraction in parts per 10^9, signed: "-981.8471 ppb", "+0.0012 ppb", "0.0000 ppb".
std::string ppbText(const Rational& fraction);

}  // namespace kova
