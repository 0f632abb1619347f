#pragma once

#include <string>

namespace kova {

// The decimal form of a double: value = 0.d1d2...dn * 10^pointPos, with at
// most 16 significant digits rounded half up, trailing zeros removed.
struct DecimalDigits {
  char sign = ' ';          // ' ' or '-'
  std::string digits = "0"; // 1-16 digits, first non-zero unless the value is zero
  int pointPos = 1;

  static DecimalDigits of(double value);
};

}  // namespace kova
