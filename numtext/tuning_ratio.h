#pragma once

// The ratio between the unit's frequency word and hertz, and its inverse.

#include <cstdint>

namespace kova {

// refWord / refHz: both integers exactly, the quotient with a 64-bit
// significand, rounded to a double. A zero refHz stops with "Division by
// zero", or "Overflow" when refWord is 0 too.
double wordsPerHz(std::int32_t refWord, std::int32_t refHz);

// The frequency of one word unit, 1 / wordsPerHz, carried and rounded the same
// way. A zero wordsPerHz stops with "Division by zero".
double stepHz(double wordsPerHz);

}  // namespace kova
