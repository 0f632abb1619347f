/*
 * Translates between code page 437 codes and Unicode through one table of 256 rows. From it the
 * compiler builds two more arrays, the UTF-8 bytes of each code and the rows sorted by code point,
 * so nothing is computed at start-up. Going from a code is plain indexing, which works because row
 * i holds code i; going from a code point is a binary search.
 */
#include "console/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kova {
namespace {

struct Cp437Row {
  std::uint8_t code;
  char32_t codePoint;
  char ascii;
  const char* name;  // kept for the reader of the table; unused at run time
};

constexpr Cp437Row kTable[] = {
#include "console/cp437_table.inc"
};

constexpr bool rowsInChartOrder() {
  if (std::size(kTable) != 256) return false;
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    if (kTable[i].code != i) return false;
  }
  return true;
}
static_assert(rowsInChartOrder(), "the table has one row per code, codes 0-255 in order");

struct Utf8Glyph {
  std::array<char, 4> bytes{};
  std::uint8_t length = 0;
};

// Code 8, U+25D8, takes the three-byte branch: 0xE0 | 2, 0x80 | 0x17 and 0x80 | 0x18 give E2 97
// 98.
constexpr Utf8Glyph encodeUtf8(char32_t cp) {
  Utf8Glyph g;
  auto put = [&g](unsigned v) { g.bytes[g.length++] = static_cast<char>(v); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  return g;
}

constexpr auto kUtf8 = [] {
  std::array<Utf8Glyph, 256> glyphs{};
  for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = encodeUtf8(kTable[i].codePoint);
  return glyphs;
}();

struct ReverseEntry {
  char32_t codePoint;
  std::uint8_t code;
};

// The table sorted by code point, for the reverse lookup.
constexpr auto kByCodePoint = [] {
  std::array<ReverseEntry, 256> entries{};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i] = {kTable[i].codePoint, kTable[i].code};
  }
  std::sort(entries.begin(), entries.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.codePoint < b.codePoint; });
  return entries;
}();

}  // namespace

// The view points into kUtf8 and stays valid for the whole run; no zero byte is promised after it.
std::string_view cp437Utf8(std::uint8_t code) {
  const Utf8Glyph& g = kUtf8[code];
  return {g.bytes.data(), g.length};
}

char32_t cp437CodePoint(std::uint8_t code) {
  return kTable[code].codePoint;
}

char cp437Ascii(std::uint8_t code) {
  return kTable[code].ascii;
}

std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) {
  const auto* it =
      std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(), codePoint,
                       [](const ReverseEntry& e, char32_t cp) { return e.codePoint < cp; });
  // The search stops at the first entry not below codePoint, which may be a larger one, or at the
  // end; only an exact match counts.
  if (it == kByCodePoint.end() || it->codePoint != codePoint) return std::nullopt;
  return it->code;
}

}  // namespace kova
