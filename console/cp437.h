#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kova {

// The glyph of a code page 437 code as UTF-8, control codes included (8 is
// U+25D8, 27 is U+2190).
std::string_view cp437Utf8(std::uint8_t code);
// A plain ASCII shape for the same code, for terminals without UTF-8.
char cp437Ascii(std::uint8_t code);
// The code page 437 code of a Unicode code point, if it has one.
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);

}  // namespace kova
