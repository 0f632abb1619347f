#pragma once

// Hexadecimal text, the one home of it: a word's digits, the eight digits
// of a command or an offset, a word read from its digits, and bytes as the
// binary frames show them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

// The two's-complement pattern of `value` in upper-case hexadecimal, without
// leading zeros ("0" for zero, eight digits for any negative value).
std::string hexDigits(std::int32_t value);

// The word's two's-complement pattern as exactly eight upper-case hex
// digits, zeros in front.
std::string eightHexDigits(std::int32_t word);

// One to eight hexadecimal digits, either case, as the 32-bit pattern they
// spell; nothing for any other text.
std::optional<std::uint32_t> hexWord(std::string_view text);

// Bytes as two-digit upper-case hex, one blank between them: "2D 04 00 29".
std::string hexBytes(std::string_view bytes);

}  // namespace kova
