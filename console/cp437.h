#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kova {

// The glyph of a code page 437 code as UTF-8, control codes included (8 is
// U+25D8, 27 is U+2190).
std::string_view cp437Utf8(std::uint8_t code);
// The Unicode code point of the same glyph. Code 0, blank on the PC, is
// U+2007 FIGURE SPACE, so that every code has a code point of its own.
char32_t cp437CodePoint(std::uint8_t code);
// A plain ASCII shape for the same code, for terminals without UTF-8.
char cp437Ascii(std::uint8_t code);
// The code page 437 code of a Unicode code point, if it has one. The C0
// control characters and DEL have none: codes 1-31 and 127 are glyphs here.
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);

}  // namespace kova
