#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace kova {
namespace {

// Decodes one UTF-8 sequence; -1 for anything malformed or not exactly one.
long decodeOne(std::string_view s) {
  if (s.empty()) return -1;
  // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and pass as
  // one-byte ASCII.
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length = b0 < 0x80           ? 1
                       : (b0 >> 5) == 0x6  ? 2
                       : (b0 >> 4) == 0xE  ? 3
                       : (b0 >> 3) == 0x1E ? 4
                                           : 0;
  // Length 0 means a lead byte such as 0x80, which can only continue a character.
  if (length == 0 || s.size() != length) return -1;
  // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
  // and 4. For C3 A9, 0xC3 gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  long cp = length == 1 ? b0 : b0 & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

TEST(Cp437, PrintableAsciiMapsToItself) {
  for (int code = 0x20; code <= 0x7E; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(cp437CodePoint(c), static_cast<char32_t>(code));
    EXPECT_EQ(cp437Utf8(c), std::string(1, static_cast<char>(code)));
    EXPECT_EQ(cp437Ascii(c), static_cast<char>(code));
  }
}

TEST(Cp437, AllCodesDistinctAndUtf8MatchesCodePoint) {
  std::set<char32_t> seen;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    const char32_t cp = cp437CodePoint(c);
    // A repeated code point would leave the reverse lookup unable to return both codes.
    EXPECT_TRUE(seen.insert(cp).second)
        << "code " << code << " repeats U+" << std::hex << static_cast<unsigned long>(cp);
    EXPECT_EQ(decodeOne(cp437Utf8(c)), static_cast<long>(cp)) << "code " << code;
    // Nothing a terminal could take as a control character.
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << "code " << code;
  }
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    int code;
    char32_t codePoint;
    char ascii;
  };
  const Case cases[] = {
      {1, U'\u263A', 'o'},   {3, U'\u2665', '*'},   {8, U'\u25D8', '#'},   {13, U'\u266A', 'd'},
      {27, U'\u2190', '<'},  {127, U'\u2302', '^'}, {128, U'\u00C7', 'C'}, {130, U'\u00E9', 'e'},
      {179, U'\u2502', '|'}, {191, U'\u2510', '+'}, {192, U'\u2514', '+'}, {193, U'\u2534', '+'},
      {194, U'\u252C', '+'}, {196, U'\u2500', '-'}, {205, U'\u2550', '='}, {217, U'\u2518', '+'},
      {218, U'\u250C', '+'}, {219, U'\u2588', '#'}, {224, U'\u03B1', 'a'}, {225, U'\u00DF', 'B'},
      {227, U'\u03C0', 'p'}, {241, U'\u00B1', '+'}, {248, U'\u00B0', 'o'}, {254, U'\u25A0', '#'},
      {255, U'\u00A0', ' '},
  };
  for (const Case& c : cases) {
    const auto code = static_cast<std::uint8_t>(c.code);
    EXPECT_EQ(cp437CodePoint(code), c.codePoint) << "code " << c.code;
    EXPECT_EQ(cp437Ascii(code), c.ascii) << "code " << c.code;
  }
}

TEST(Cp437, AsciiShapesArePrintable) {
  for (int code = 0; code < 256; ++code) {
    const char a = cp437Ascii(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << "code " << code;
  }
}

TEST(Cp437, ReverseLookupRoundTrips) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(cp437FromUnicode(cp437CodePoint(c)), std::optional<std::uint8_t>(c)) << code;
  }
}

// Control characters have no code although codes 0 to 31 exist: code 27 shows U+2190, so U+001B
// must not come back as 27.
TEST(Cp437, ReverseLookupRejectsCodePointsWithoutACode) {
  for (const char32_t cp :
       {U'\0', U'\x01', U'\x1B', U'\x7F', U'\u00A9', U'\u20AC', U'\uFFFD', U'\U0001F600'}) {
    EXPECT_EQ(cp437FromUnicode(cp), std::nullopt) << std::hex << static_cast<long>(cp);
  }
}

}  // namespace
}  // namespace kova
