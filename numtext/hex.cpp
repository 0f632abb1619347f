/*
 * Takes nibbles lowest first from an unsigned copy, whose shift brings in zeros, so negative
 * values terminate too.
 */
#include "numtext/hex.h"

namespace kova {

std::string hexDigits(std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto pattern = static_cast<std::uint32_t>(value);
  std::string text;
  do {
    text.insert(text.begin(), kDigits[pattern & 0xFu]);
    pattern >>= 4;
  } while (pattern != 0);
  return text;
}

}  // namespace kova
