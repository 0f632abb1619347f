/*
 * Builds the text from the sign and the absolute value, zero-padding magnitudes below ten.
 */
#include "numtext/exponent_text.h"

#include <cstdlib>

namespace kova {

std::string exponentText(int exponent) {
  std::string text = exponent < 0 ? "D-" : "D+";
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

}  // namespace kova
