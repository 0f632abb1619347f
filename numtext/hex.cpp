/*
 * Converts 32-bit words and raw bytes to hexadecimal text and words back, four bits per digit.
 */
#include "numtext/hex.h"

namespace kova {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

std::string hexDigits(std::int32_t value) {
  // Unsigned, so the right shift brings in zeros and the loop ends for negative values too.
  auto pattern = static_cast<std::uint32_t>(value);
  std::string text;
  do {
    text.insert(text.begin(), kDigits[pattern & 0xFu]);
    pattern >>= 4;
  } while (pattern != 0);
  return text;
}

std::string eightHexDigits(std::int32_t word) {
  // For 31 this is "000000001F", whose last eight characters are "0000001F".
  const std::string padded = "00000000" + hexDigits(word);
  return padded.substr(padded.size() - 8);
}

std::optional<std::uint32_t> hexWord(std::string_view text) {
  // Eight digits fill 32 bits exactly, so the accumulation below cannot overflow.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t word = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    word = word * 16 + static_cast<std::uint32_t>(digit);
  }
  return word;
}

std::string hexBytes(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    // Where char is signed, byte 0xFF would otherwise index the table at -1.
    const auto value = static_cast<std::uint8_t>(byte);
    if (!text.empty()) text += ' ';
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
  }
  return text;
}

}  // namespace kova
