#pragma once

// Reading numbers from text: the decimal form (blanks ignored inside the
// number, E or D exponents, type marks) and the "&H"/"&O" prefixed integer
// forms with their 16-bit reading.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kova {

struct ScanResult {
  double value = 0.0;
  bool plainInteger = false;
  bool fitsInt16 = false;
  bool overflow = false;
  bool anyDigit = false;  // a digit of the number was read: its value is not 0 for want of one
  std::size_t stop = 0;  // index of the first character not taken
};

// One scan of `text`, type mark included. Stops with "Type mismatch" for a
// mark the number does not satisfy; sets `overflow` (it does not stop) for a
// magnitude too large for a double.
ScanResult scanNumber(std::string_view text);

// The value of `text`; stops with "Overflow" or "Type mismatch".
double textToNumber(std::string_view text);

// textToNumber, then roundToInt32 of the value.
std::int32_t textToInt32(std::string_view text);

// `digits` read as what follows the "&H" of a hexadecimal form: the value and
// the stops of textToInt32("&H" + digits), without building that text. An
// in-range value whose upper 16 bits are zero reads as a signed 16-bit one.
std::int32_t hexTextToInt32(std::string_view digits);

}  // namespace kova
