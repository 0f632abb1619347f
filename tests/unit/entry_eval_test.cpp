// Evaluating a finished entry into its word, hex-box text and command.

#include "unit/entry_eval.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/example_setup.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using namespace std::string_literals;
using test::kExampleWordsPerHz;
using test::stopRaisedBy;

// Checks how a finished entry line becomes a value, a 32-bit frequency word, its eight-digit hex
// text and an F= command. A decimal entry is multiplied by wordsPerHz and rounded, and is marked
// bad above 21000000; an entry starting with # gives the word itself. Table rows go through
// expectEntries, which also checks that word, text and command agree. Entries that raise a stop
// are tested apart, as they give no result.
struct EntryCase {
  const char* name;
  // A std::string, not a char pointer, so that a row can hold an entry with a NUL inside it.
  std::string entryLine;
  // Compared exactly. For a # entry this is the word's signed number, not a frequency: #2ABB4D86
  // gives 716918150.
  double valueHz;
  const char* hexText;
  double wordsPerHz = kExampleWordsPerHz;
};

void expectEntries(const EntryCase* begin, const EntryCase* end) {
  for (const EntryCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    const EntryResult result = evaluateEntry(c->entryLine, c->wordsPerHz);
    EXPECT_EQ(result.valueHz, c->valueHz);
    EXPECT_EQ(result.hexText, c->hexText);
    const bool bad = std::string(c->hexText) == "BAD VALUE!";
    EXPECT_EQ(result.badValue, bad);
    if (!bad) {
      EXPECT_EQ(result.frequencyCommand(), "F="s + c->hexText);
      // stoul reads the digits unsigned and the cast brings back the sign: FFFFFFAB is 4294967211,
      // which becomes -85.
      EXPECT_EQ(result.word, static_cast<std::int32_t>(std::stoul(c->hexText, nullptr, 16)));
    }
  }
}

// One hertz is about 85.46 words, so 1 gives 85, or 00000055. Hex digits end at the first other
// character: #12G4 is 0x12, or 18.
TEST(EvaluateEntry, WorkedValuesOfTheExampleFile) {
  // clang-format off
  const EntryCase cases[] = {
      {"Enter alone", "\r", 0, "00000000"},
      {"1", "1\r", 1, "00000055"},
      {"8388608", "8388608\r", 8388608, "2ABB4D86"},
      {"10000000", "10000000\r", 10000000, "32F0AA49"},
      {"21000000", "21000000\r", 21000000, "6AF9659A"},
      {"21000001", "21000001\r", 21000001, "BAD VALUE!"},
      {"-1", "-1\r", -1, "FFFFFFAB"},
      {"#2ABB4D86", "#2ABB4D86\r", 716918150, "2ABB4D86"},
      {"# alone", "#\r", 0, "00000000"},
      {"#0000FFFF", "#0000FFFF\r", -1, "FFFFFFFF"},
      {"#12G4", "#12G4\r", 18, "00000012"},
  };
  // clang-format on
  expectEntries(std::begin(cases), std::end(cases));
}

// Blanks inside a number are skipped, while a NUL or backspace ends it: 12 x 85.46 rounds to 1026,
// or 00000402. The limit of 21000000 has no negative twin; -25127552 is accepted because its word
// still fits. The literal with the NUL is split in two because \034 would be read as one octal
// escape.
TEST(EvaluateEntry, DecimalEntries) {
  // clang-format off
  const EntryCase cases[] = {
      {"leading zeros", "00010000000\r", 10000000, "32F0AA49"},
      {"blanks anywhere", " 1 0 0 0 0 0 0 0 \r", 10000000, "32F0AA49"},
      {"exponent", "2.1E7\r", 21000000, "6AF9659A"},
      {"just above the limit", "21000000.000001\r", 21000000.000001, "BAD VALUE!"},
      {"far above the limit", "99999999\r", 99999999, "BAD VALUE!"},
      {"no number", "abc\r", 0, "00000000"},
      {"# not first", "1#2\r", 1, "00000055"},
      {"# after a blank", " #1\r", 0, "00000000"},
      {"number ends at a backspace", "12\b34\r", 12, "00000402"},
      {"number ends at a NUL", "12\0""34\r"s, 12, "00000402"},
      {"&H without #, range-tested", "&H10\r", 16, "00000557"},
      {"&H above the limit", "&H1500000\r", 22020096, "BAD VALUE!"},
      {"negative in range", "-25127552\r", -25127552, "80000032"},
      {"minus zero", "-0\r", 0, "00000000"},
  };
  // clang-format on
  expectEntries(std::begin(cases), std::end(cases));
}

// Values from 8000 to FFFF are taken as signed 16-bit numbers, leading zeros or not: 0x8000 is
// 32768 - 65536 = -32768. From 10000 upward the digits are a 32-bit word.
TEST(EvaluateEntry, HexEntries) {
  // clang-format off
  const EntryCase cases[] = {
      {"lower case", "#2abb4d86\r", 716918150, "2ABB4D86"},
      {"16-bit rule, lowest", "#00008000\r", -32768, "FFFF8000"},
      {"16-bit rule, short", "#8000\r", -32768, "FFFF8000"},
      {"7FFF", "#7FFF\r", 32767, "00007FFF"},
      {"10000", "#10000\r", 65536, "00010000"},
      {"32-bit negative", "#FFFFFFFF\r", -1, "FFFFFFFF"},
      {"80000000", "#80000000\r", -2147483648.0, "80000000"},
      {"ends at a blank", "#1F 2\r", 31, "0000001F"},
      {"blank first", "# 1F\r", 0, "00000000"},
      // Never range-tested, and independent of wordsPerHz.
      {"above the decimal limit", "#7FFFFFFF\r", 2147483647, "7FFFFFFF", 1000.0},
      // The CR is the last character, so "#" and CR leave an empty text.
      {"only # and CR", "#\r", 0, "00000000"},
  };
  // clang-format on
  expectEntries(std::begin(cases), std::end(cases));
}

// The product is rounded from its 64-bit significand, not first to a double:
// here the double would be an exact .5 and round the other way.
TEST(EvaluateEntry, WordRoundsFromTheExtendedProduct) {
  // clang-format off
  const EntryCase cases[] = {
      {"3 x 333.8333333333333 is 1001.49999...", "3\r", 3, "000003E9", 333.8333333333333},
      {"7 x 143.21428571428572 is 1002.50000...1", "7\r", 7, "000003EB", 143.21428571428572},
      // Exact ties go to even.
      {"2.5 to 2", "5\r", 5, "00000002", 0.5},
      {"3.5 to 4", "7\r", 7, "00000004", 0.5},
      {"-2.5 to -2", "-5\r", -5, "FFFFFFFE", 0.5},
  };
  // clang-format on
  expectEntries(std::begin(cases), std::end(cases));
}

// The word must fit a signed 32-bit integer. -25127552 gives 80000032, 50 above the lowest word,
// so one hertz less, about 85 words, falls below it. 3000000 x 1000 is 3e9, past 2147483647
// although the entry is under the decimal limit.
TEST(EvaluateEntry, Stops) {
  const struct {
    const char* name;
    std::string entryLine;
    double wordsPerHz;
    ErrorCode stop;
  } cases[] = {
      {"word below the range", "-25127553\r", kExampleWordsPerHz, ErrorCode::kOverflow},
      {"large wordsPerHz, positive under the limit", "3000000\r", 1000.0, ErrorCode::kOverflow},
      {"too large for a double", "1E400\r", kExampleWordsPerHz, ErrorCode::kOverflow},
      {"-1E400", "-1E400\r", kExampleWordsPerHz, ErrorCode::kOverflow},
      {"type mark not met", "70000%\r", kExampleWordsPerHz, ErrorCode::kTypeMismatch},
      {"& on a fraction", "5.0&\r", kExampleWordsPerHz, ErrorCode::kTypeMismatch},
      {"hex with % beyond 16 bits", "#10000%\r", kExampleWordsPerHz, ErrorCode::kTypeMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stopRaisedBy([&] { evaluateEntry(c.entryLine, c.wordsPerHz); }), c.stop);
  }
}

// The flow always ends an entry with its CR; without one, the last character
// is still the one dropped from a "#" entry.
TEST(EvaluateEntry, HexEntryWithoutReturn) {
  EXPECT_EQ(evaluateEntry("#", kExampleWordsPerHz).hexText, "00000000");
  EXPECT_EQ(evaluateEntry("#12", kExampleWordsPerHz).hexText, "00000001");
  // An empty entry has no first character to test and none to drop, and still counts as zero.
  EXPECT_EQ(evaluateEntry("", kExampleWordsPerHz).hexText, "00000000");
}

TEST(EvaluateEntry, RejectedEntryThenHexEntry) {
  const EntryResult rejected = evaluateEntry("30000000\r", kExampleWordsPerHz);
  EXPECT_TRUE(rejected.badValue);
  // A rejected entry still reports the number typed, so a caller has to look at badValue before
  // using the result.
  EXPECT_EQ(rejected.valueHz, 30000000.0);
  EXPECT_EQ(rejected.hexText, "BAD VALUE!");
  const EntryResult next = evaluateEntry("#2ABB4D86\r", kExampleWordsPerHz);
  EXPECT_FALSE(next.badValue);
  EXPECT_EQ(next.frequencyCommand(), "F=2ABB4D86");
}

}  // namespace
}  // namespace kova
