/*
 * Pads a word's hexadecimal digits with leading zeros and keeps the last eight.
 */
#include "unit/frequency_command.h"

#include "numtext/hex.h"

namespace kova {

std::string eightHexDigits(std::int32_t word) {
  const std::string padded = "00000000" + hexDigits(word);
  return padded.substr(padded.size() - 8);
}

}  // namespace kova
