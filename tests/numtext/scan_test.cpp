// Reading numbers from text: decimal forms with blanks, exponents and type
// marks, the "&H"/"&O" forms with their 16-bit reading, and the stops.

#include "numtext/scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "numtext/hex.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using test::stopRaisedBy;

std::string hex(const std::string& digits) {
  return "&H" + digits;
}

struct NumberCase {
  std::string text;
  double value;                   // when no stop is expected
  std::optional<ErrorCode> stop;  // expected stop, if any
};

void expectNumber(const NumberCase& c) {
  double value = -12345.0;
  const auto stop = stopRaisedBy([&] { value = textToNumber(c.text); });
  EXPECT_EQ(stop, c.stop) << "text \"" << c.text << "\"";
  if (!c.stop) {
    EXPECT_EQ(value, c.value) << "text \"" << c.text << "\"";
    if (c.value == 0.0) {
      EXPECT_FALSE(std::signbit(value)) << "text \"" << c.text << "\" gives -0";
    }
  }
}

constexpr auto kOverflow = ErrorCode::kOverflow;
constexpr auto kTypeMismatch = ErrorCode::kTypeMismatch;

TEST(TextToNumber, DecimalForms) {
  const NumberCase cases[] = {
      {"", 0, {}},
      {"abc", 0, {}},
      {"12abc", 12, {}},
      {" 1 2 3 ", 123, {}},
      {"123\r", 123, {}},
      {"1,5", 1, {}},
      {"1.2.3", 1.2, {}},
      {".5", 0.5, {}},
      {"-.5", -0.5, {}},
      {"- 7", -7, {}},
      {"-0", 0, {}},
      {"1e3", 1000, {}},
      {"1E3", 1000, {}},
      {"1d3", 1000, {}},
      {"1E", 1, {}},
      {"1E+", 1, {}},
      {"1E400", 0, kOverflow},
      {"1E-400", 0, {}},
      // Blanks (CR included) anywhere inside the number; leading LF and tab.
      {"\n\t 42", 42, {}},
      {"\r5", 5, {}},
      {"1\t2\n3\r4", 1234, {}},
      {"1 . 5", 1.5, {}},
      {"1 E - 3", 0.001, {}},
      {"+ 5", 5, {}},
      {"+-5", 0, {}},
      {"--5", 0, {}},
      {"E5", 0, {}},
      {".", 0, {}},
      {"0000.0000", 0, {}},
      {"-0.000", 0, {}},
      {"00012.5000", 12.5, {}},
      {"0.0000000000000000000000000000000001", 1e-34, {}},
      {"123.456E2", 12345.6, {}},
      {"1e+03", 1000, {}},
      {"2.5D-1", 0.25, {}},
      {std::string("12\0"
                   "3",
                   4),
       12,
       {}},  // a NUL ends the scan
      {"12\b3", 12, {}},
      // Digits beyond the 18th are not used: the truncated significand times
      // ten is an exact tie between two doubles and goes to the even one,
      // where correct rounding of the full text would go up.
      {"4611686018427394569", 4611686018427394048.0, {}},
      // Exponent digits stop accumulating at 32767; scale limits keep the result.
      {"1E99999999", 0, kOverflow},
      {"1E-99999999", 0, {}},
      {"0E99999999", 0, {}},
      {"1.7976931348623157E308", 1.7976931348623157e308, {}},
      {"1.7976931348623159E308", 0, kOverflow},
      {"4.9E-324", 4.9e-324, {}},
      {"2E-324", 0, {}},
  };
  for (const NumberCase& c : cases) expectNumber(c);
}

TEST(TextToNumber, TypeMarks) {
  const NumberCase cases[] = {
      {"100%", 100, {}},
      {"70000%", 0, kTypeMismatch},
      {"5.0%", 0, kTypeMismatch},
      {"%", 0, kTypeMismatch},
      {"5.0&", 0, kTypeMismatch},
      {"32767%", 32767, {}},
      {"-32768%", -32768, {}},
      {"32768%", 0, kTypeMismatch},
      {"-32769%", 0, kTypeMismatch},
      {"1E3%", 0, kTypeMismatch},
      {"5 %", 5, {}},  // the mark after the blanks the number passed over
      {"2147483647&", 2147483647, {}},
      {"-2147483648&", -2147483648.0, {}},
      {"2147483648&", 0, kTypeMismatch},
      {"5#", 5, {}},
      {"5.5!", 5.5, {}},
      {"12#34", 12, {}},
      {"12%34", 12, {}},
      {"1E400%", 0, kTypeMismatch},  // the mark is judged within the scan, before the overflow stop
  };
  for (const NumberCase& c : cases) expectNumber(c);
}

TEST(TextToNumber, PrefixedForms) {
  const NumberCase cases[] = {
      {hex("FFFF"), -1, {}},
      {hex("0000FFFF"), -1, {}},
      {hex("00008000"), -32768, {}},
      {hex("7FFF"), 32767, {}},
      {hex("10000"), 65536, {}},
      {hex("FFFFFFFF"), -1, {}},
      {hex("2ABB4D86"), 716918150, {}},
      {hex("2abb4d86"), 716918150, {}},
      {hex("-1F"), -31, {}},
      {hex("FFFF&"), 65535, {}},
      {hex(""), 0, {}},
      {hex("G1"), 0, {}},
      {hex(" 1F"), 0, {}},
      {hex("1G"), 1, {}},
      {"&h1f", 31, {}},
      {"  &H10", 16, {}},
      {hex("80000000"), -2147483648.0, {}},
      {hex("-80000000"), -2147483648.0, {}},
      {hex("-1"), -1, {}},
      {hex("-8000"), -32768, {}},
      {hex("8000&"), 32768, {}},
      {hex("FFFF%"), -1, {}},
      {hex("10000%"), 0, kTypeMismatch},
      {hex("FFFFFFFF&"), 0, kTypeMismatch},
      {hex("%"), 0, kTypeMismatch},  // no digits: not a plain integer
      {hex("000000002ABB4D86"), 716918150, {}},
      // More than 32 bits of digits: "Overflow".
      {hex("123456789"), 0, kOverflow},
      {hex("100000000"), 0, kOverflow},
      {"&O17", 15, {}},
      {"&o17", 15, {}},
      {"&17", 15, {}},
      {"&8", 0, {}},
      {"&O177777", -1, {}},
      {"&O37777777777", -1, {}},
      {"&O40000000000", 0, kOverflow},
      {"&", 0, {}},
  };
  for (const NumberCase& c : cases) expectNumber(c);
}

TEST(TextToNumber, ExaminesAtMost255CharactersAfterTheLeadingBlanks) {
  const std::string zeros254(254, '0');
  const NumberCase cases[] = {
      {zeros254 + "7", 7, {}},                             // the 255th character counts
      {zeros254 + "07", 0, {}},                            // the 256th does not
      {"    " + zeros254 + "7", 7, {}},                    // leading blanks are not counted
      {std::string(251, '0') + "5.0%", 0, kTypeMismatch},  // the mark is the 255th
      {std::string(252, '0') + "5.0%", 5, {}},             // the mark lies beyond
      {"&H" + zeros254 + "F", 15, {}},                     // counted after the prefix
      {"&H" + zeros254 + "0F", 0, {}},
  };
  for (const NumberCase& c : cases) expectNumber(c);
  // 255 characters of significand: the 256th digit is not read at all.
  EXPECT_EQ(textToNumber("1" + zeros254 + "5"), textToNumber("1E254"));
}

TEST(ScanNumber, FlagsAndStopPosition) {
  struct FlagCase {
    std::string text;
    bool plainInteger;
    bool fitsInt16;
    std::size_t stop;
  };
  const FlagCase cases[] = {
      {"123", true, true, 3},           {"123 x", true, true, 4},
      {"70000", true, false, 5},        {"-2147483648", true, false, 11},
      {"2147483648", false, false, 10}, {"5.0", false, false, 3},
      {"1E2", false, false, 3},         {"", false, false, 0},
      {"100%rest", true, true, 4},      {"&HFFFF", true, true, 6},
      {"&HFFFFFFFF", false, false, 10}, {"&H2ABB4D86 ", true, false, 10},
  };
  for (const FlagCase& c : cases) {
    const ScanResult result = scanNumber(c.text);
    EXPECT_EQ(result.plainInteger, c.plainInteger) << c.text;
    EXPECT_EQ(result.fitsInt16, c.fitsInt16) << c.text;
    EXPECT_EQ(result.stop, c.stop) << c.text;
    EXPECT_FALSE(result.overflow) << c.text;
  }
  const ScanResult big = scanNumber("1E400");
  EXPECT_TRUE(big.overflow);
  EXPECT_FALSE(big.plainInteger);
}

struct Int32Case {
  std::string text;
  std::int32_t value;
  std::optional<ErrorCode> stop;
};

TEST(TextToInt32, RoundsTiesToEvenAndStopsOutOfRange) {
  const Int32Case cases[] = {
      {"8388608.0", 8388608, {}},
      {"8388608.5", 8388608, {}},
      {"8388609.5", 8388610, {}},
      {"8388608.7", 8388609, {}},
      {"-2147483648", -2147483648, {}},
      {"2147483647", 2147483647, {}},
      {"2147483648", 0, kOverflow},
      {"3E9", 0, kOverflow},
      {"", 0, {}},
      {"8388608 Hz", 8388608, {}},
      {"&HFFFF", -1, {}},
      {"&HFFFFFFFF", -1, {}},
      {"1E400", 0, kOverflow},
      {"70000%", 0, kTypeMismatch},
  };
  for (const Int32Case& c : cases) {
    std::int32_t value = 12345;
    const auto stop = stopRaisedBy([&] { value = textToInt32(c.text); });
    EXPECT_EQ(stop, c.stop) << c.text;
    if (!c.stop) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(HexDigits, TwosComplementWithoutLeadingZeros) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {255, "FF"},
      {-1, "FFFFFFFF"},
      {716918150, "2ABB4D86"},
      {-32768, "FFFF8000"},
      {-2147483647 - 1, "80000000"},
      {2147483647, "7FFFFFFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(hexDigits(c.value), c.text) << c.value;
}

// --word's digits: one to eight, either case, nothing else.
TEST(HexWord, DigitsReadAsThePatternTheySpell) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> word;
  } cases[] = {
      {"2ABB4D86", 0x2ABB4D86u}, {"2abb4d86", 0x2ABB4D86u}, {"0", 0u},
      {"00000001", 1u},          {"FFFFFFFF", 0xFFFFFFFFu}, {"7fffffff", 0x7FFFFFFFu},
      {"", std::nullopt},        {"123456789", std::nullopt}, {"12G4", std::nullopt},
      {" 12", std::nullopt},     {"0x12", std::nullopt},      {"-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(hexWord(c.text), c.word) << c.text;
}

}  // namespace
}  // namespace kova
