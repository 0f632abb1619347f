// The field rules of the setup file, read from memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "unit/setup_file.h"
#include "support/example_setup.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using namespace std::string_literals;
using test::kExampleRefWord;
using test::kExampleSetupFile;
using test::kExampleWordsPerHz;
using test::stopRaisedBy;

struct SettingsCase {
  const char* name;
  std::string bytes;
  std::optional<ErrorCode> stop = {};  // when set, the read stops with it
  std::string portText = {};
  std::int32_t refHz = 0;
  std::string refWordText = {};
};

// Reads the three fields as readSetupFile does, without deriving from them.
void expectFields(const SettingsCase& c) {
  SCOPED_TRACE(c.name);
  auto file = SetupFile::fromBytes(c.bytes);
  Settings settings;
  const auto stop = stopRaisedBy([&] {
    settings.portText = readTextField(*file);
    settings.refHz = readNumberField(*file);
    settings.refWordText = readTextField(*file);
  });
  ASSERT_EQ(stop, c.stop);
  if (stop) return;
  EXPECT_EQ(settings.portText, c.portText);
  EXPECT_EQ(settings.refHz, c.refHz);
  EXPECT_EQ(settings.refWordText, c.refWordText);
}

TEST(SetupFields, LineEndsAndSeparators) {
  // clang-format off
  const SettingsCase cases[] = {
      {"CR LF", std::string(kExampleSetupFile), {}, "1", 8388608, "2ABB4D86"},
      {"CR alone", "1\r8388608.0\r2ABB4D86\r"s, {}, "1", 8388608, "2ABB4D86"},
      {"no final line end", "1\r\n8388608.0\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"commas on one line", "1,8388608,2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      // The LFs are dropped: all three lines are one text field.
      {"LF alone", "1\n8388608.0\n2ABB4D86\n"s, ErrorCode::kInputPastEndOfFile},
      // A CR after LFs is dropped and the field goes on; a second CR ends it.
      {"LF CR inside text", "1\n\r2\r\n8388608\r\n2ABB4D86"s, {}, "12", 8388608, "2ABB4D86"},
      {"LF CR CR", "1\n\r\r8388608\r2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      // A number field keeps its LFs, which read as blanks.
      {"LF inside number", "1\r\n83\n88608\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"LF before number", "1\r\n\n8388608\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      // Only an LF directly after the ending CR belongs to the line end.
      {"CR CR LF", "1\r\r\n8388608\r\n2ABB4D86"s, {}, "1", 0, "8388608"},
      {"empty first line", "\r\n8388608\r\n2ABB4D86"s, {}, "", 8388608, "2ABB4D86"},
      {"blank first line", "   \r\n8388608\r\n2ABB4D86"s, {}, "", 8388608, "2ABB4D86"},
      {"text after the third value", "1\r\n8388608\r\n2ABB4D86,extra\r\nmore\r\n\"open"s, {}, "1",
       8388608, "2ABB4D86"},
  };
  // clang-format on
  for (const auto& c : cases) expectFields(c);
}

TEST(SetupFields, NumberField) {
  // clang-format off
  const SettingsCase cases[] = {
      {"tie to even down", "1\r\n8388608.5\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"tie to even up", "1\r\n8388609.5\r\n2ABB4D86"s, {}, "1", 8388610, "2ABB4D86"},
      {"fraction", "1\r\n8388608.7\r\n2ABB4D86"s, {}, "1", 8388609, "2ABB4D86"},
      {"negative", "1\r\n-8388608\r\n2ABB4D86"s, {}, "1", -8388608, "2ABB4D86"},
      // The number ends at the blank; "Hz" is the third value.
      {"blank and Hz", "1\r\n8388608 Hz\r\n2ABB4D86\r\n"s, {}, "1", 8388608, "Hz"},
      {"blanks then comma", "1\r\n8388608   ,2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"blanks then line end", "1\r\n8388608  \r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"leading blanks", "1\r\n   8388608\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"text after number", "1\r\n8388608abc\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"out of range", "1\r\n2147483648\r\n2ABB4D86"s, ErrorCode::kOverflow},
      {"too large for a double", "1\r\n1E400\r\n2ABB4D86"s, ErrorCode::kOverflow},
      {"type mark not met", "1\r\n70000%\r\n2ABB4D86"s, ErrorCode::kTypeMismatch},
      {"type mark met", "1\r\n8388608&\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
  };
  // clang-format on
  for (const auto& c : cases) expectFields(c);
}

TEST(SetupFields, TextFieldBlanksAndQuotes) {
  // clang-format off
  const SettingsCase cases[] = {
      {"blanks around", "  1  \r\n8388608\r\n   2ABB4D86   \r\n"s, {}, "1", 8388608, "2ABB4D86"},
      // Tabs go only in front; a trailing tab stays.
      {"tabs", "\t 1\t\r\n8388608\r\n\t2ABB4D86"s, {}, "1\t", 8388608, "2ABB4D86"},
      {"comma in line 3", "1\r\n8388608\r\n2ABB,4D86\r\n"s, {}, "1", 8388608, "2ABB"},
      {"quoted line 3", "1\r\n8388608\r\n\"2ABB4D86\"\r\n"s, {}, "1", 8388608, "2ABB4D86"},
      {"quoted with comma", "1\r\n8388608\r\n\" 2A,BB \"\r\n"s, {}, "1", 8388608, " 2A,BB "},
      {"quoted line end inside", "\"1\r\n2\"\r\n8388608\r\n2ABB4D86"s, {}, "1\r\n2", 8388608,
       "2ABB4D86"},
      {"blanks and comma after quote", "\"1\"  ,8388608,2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      // What follows a closing quote starts the next field.
      {"text after quote", "\"1\"x\r\n8388608\r\n2ABB4D86"s, {}, "1", 0, "8388608"},
      {"quote after tab", "\t\"1\" \r\n8388608\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"unclosed quote", "\"1,2\r\n8388608\r\n2ABB4D86"s, ErrorCode::kInputPastEndOfFile},
      // A quote means nothing in a number field: no number, so 0.
      {"quoted number", "1\r\n\"8388608\"\r\n2ABB4D86"s, {}, "1", 0, "2ABB4D86"},
  };
  // clang-format on
  for (const auto& c : cases) expectFields(c);
}

TEST(SetupFields, NulAndEndOfFileMark) {
  // clang-format off
  const SettingsCase cases[] = {
      {"NULs dropped", "1\0\r\n83886\0""08\r\n2ABB\0""4D86\r\n"s, {}, "1", 8388608, "2ABB4D86"},
      {"NUL inside quotes", "\"1\0\"\r\n8388608\r\n2ABB4D86"s, {}, "1", 8388608, "2ABB4D86"},
      {"0x1A in line 2", "1\r\n8388\x1A""608\r\n2ABB4D86\r\n"s, ErrorCode::kInputPastEndOfFile},
      {"0x1A in quotes", "\"1\x1A\"\r\n8388608\r\n2ABB4D86"s, ErrorCode::kInputPastEndOfFile},
      {"0x1A after line 3", "1\r\n8388608\r\n2ABB4D86\x1A""FF\r\n"s, {}, "1", 8388608, "2ABB4D86"},
      {"0x1A at the start", "\x1A""1\r\n8388608\r\n2ABB4D86"s, ErrorCode::kInputPastEndOfFile},
      // A NUL is a character: the third field is there, and empty.
      {"NUL as third field", "1\r\n8388608\r\n\0"s, {}, "1", 8388608, ""},
  };
  // clang-format on
  for (const auto& c : cases) expectFields(c);
}

TEST(SetupFields, MissingValues) {
  // clang-format off
  const SettingsCase cases[] = {
      {"empty file", ""s, ErrorCode::kInputPastEndOfFile},
      {"blanks only", "     "s, ErrorCode::kInputPastEndOfFile},
      {"one line", "1\r\n"s, ErrorCode::kInputPastEndOfFile},
      {"two lines", "1\r\n8388608\r\n"s, ErrorCode::kInputPastEndOfFile},
      {"two lines and blanks", "1\r\n8388608\r\n   "s, ErrorCode::kInputPastEndOfFile},
      // An empty line is a field, not the end.
      {"empty third line", "1\r\n8388608\r\n\r\n"s, {}, "1", 8388608, ""},
  };
  // clang-format on
  for (const auto& c : cases) expectFields(c);
}

struct DerivedCase {
  const char* name;
  std::string bytes;
  std::optional<ErrorCode> stop = {};
  std::int32_t refWord = 0;
  double wordsPerHz = 0.0;
};

TEST(SetupFields, RefWordAndWordsPerHz) {
  // clang-format off
  const DerivedCase cases[] = {
      {"example", std::string(kExampleSetupFile), {}, kExampleRefWord, kExampleWordsPerHz},
      {"lower case word", "1\r\n8388608\r\n2abb4d86"s, {}, kExampleRefWord, kExampleWordsPerHz},
      {"upper 16 bits zero", "1\r\n1\r\nFFFF"s, {}, -1, -1.0},
      {"0000FFFF", "1\r\n1\r\n0000FFFF"s, {}, -1, -1.0},
      {"FFFFFFFF", "1\r\n2\r\nFFFFFFFF"s, {}, -1, -0.5},
      {"80000000", "1\r\n-1\r\n80000000"s, {}, INT32_MIN, 2147483648.0},
      {"refWord 0 passes", "1\r\n8388608\r\n0"s, {}, 0, 0.0},
      {"Hz as word", "1\r\n8388608 Hz\r\n"s, {}, 0, 0.0},
      // The quotient is rounded once, to a double: 1/3 to the nearest double.
      {"one third", "1\r\n3\r\n1"s, {}, 1, 1.0 / 3.0},
      {"empty second line", "1\r\n\r\n2ABB4D86\r\n"s, ErrorCode::kDivisionByZero},
      {"refHz 0", "1\r\n0\r\n2ABB4D86"s, ErrorCode::kDivisionByZero},
      {"both 0", "1\r\n0\r\n0"s, ErrorCode::kOverflow},
      {"both empty", "1\r\n\r\n\r\n"s, ErrorCode::kOverflow},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = SetupFile::fromBytes(c.bytes);
    Settings settings;
    const auto stop = stopRaisedBy([&] { settings = readSettings(*file); });
    ASSERT_EQ(stop, c.stop);
    if (stop) continue;
    EXPECT_EQ(settings.refWord, c.refWord);
    EXPECT_EQ(settings.wordsPerHz, c.wordsPerHz);
  }
}

TEST(SetupFields, EachFieldStartsWhereThePreviousEnded) {
  auto file = SetupFile::fromBytes("a, b ,\"c,d\" , 12 34,\r\n"s);
  EXPECT_EQ(readTextField(*file), "a");
  EXPECT_EQ(readTextField(*file), "b");
  EXPECT_EQ(readTextField(*file), "c,d");
  EXPECT_EQ(readNumberField(*file), 12);
  EXPECT_EQ(readNumberField(*file), 34);
  EXPECT_EQ(readTextField(*file), "");  // between the last comma and the CR
  EXPECT_EQ(stopRaisedBy([&] { readTextField(*file); }), ErrorCode::kInputPastEndOfFile);
}

TEST(SetupFields, EndOfFileMarkIsFinal) {
  auto file = SetupFile::fromBytes(
      "1\x1A"
      "2"s);
  EXPECT_EQ(readTextField(*file), "1");
  EXPECT_EQ(file->peekByte(), -1);
  EXPECT_EQ(file->takeByte(), -1);
  EXPECT_EQ(file->peekByte(), -1);
}

// A field may store kFieldByteLimit bytes. Skipped spaces, dropped NULs and
// LFs and the delimiters are not stored and do not count.
struct LimitCase {
  const char* name;
  std::string bytes;
  std::optional<ErrorCode> stop = {};
};

TEST(SetupFields, FieldByteLimit) {
  constexpr std::size_t kLimit = SetupFile::kFieldByteLimit;
  const std::string tail = "\r\n8388608\r\n2ABB4D86\r\n";
  // clang-format off
  const LimitCase cases[] = {
      {"100 kB of digits", std::string(100000, '7'), ErrorCode::kOutOfStringSpace},
      {"100 kB quoted", "\"" + std::string(100000, 'x'), ErrorCode::kOutOfStringSpace},
      {"100 kB of LFs in a number field", "1\r" + std::string(100000, '\n'), ErrorCode::kOutOfStringSpace},
      {"at the limit", std::string(kLimit, 'A') + tail, {}},
      {"one past", std::string(kLimit + 1, 'A') + tail, ErrorCode::kOutOfStringSpace},
      {"quoted at the limit", "\"" + std::string(kLimit - 1, 'x') + "\"" + tail, {}},
      {"quoted one past", "\"" + std::string(kLimit, 'x') + "\"" + tail, ErrorCode::kOutOfStringSpace},
      {"trailing blanks are stored", "1" + std::string(kLimit, ' ') + tail, ErrorCode::kOutOfStringSpace},
      // Nothing stored: the read goes on to the file's end.
      {"100 kB of NULs", std::string(100000, '\0'), ErrorCode::kInputPastEndOfFile},
      {"100 kB of blanks", std::string(100000, ' '), ErrorCode::kInputPastEndOfFile},
      {"100 kB of LFs", std::string(100000, '\n'), ErrorCode::kInputPastEndOfFile},
      {"32,765 blanks before the first line", std::string(32765, ' ') + "1" + tail, {}},
      {"100 kB of blanks before the first line", std::string(100000, ' ') + "1" + tail, {}},
      {"100 kB of NULs in the first line", std::string(100000, '\0') + "1" + tail, {}},
      {"100 kB of LFs in the first line", std::string(100000, '\n') + "1" + tail, {}},
      {"NULs between the digits", "1\r\n" + std::string(50000, '\0') + "83886" +
                                      std::string(50000, '\0') + "08\r\n2ABB4D86\r\n", {}},
      {"blanks after a number", "1\r\n8388608" + std::string(100000, ' ') + "\r\n2ABB4D86\r\n", {}},
      // The limit is per field: three fields at it each are fine.
      {"every field at it",
       std::string(kLimit, 'A') + "\r\n" + std::string(kLimit, ' ') + "8388608\r\n" +
           std::string(kLimit, ' ') + "2ABB4D86\r\n",
       {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = SetupFile::fromBytes(c.bytes);
    EXPECT_EQ(stopRaisedBy([&] { readSettings(*file); }), c.stop);
  }
}

}  // namespace
}  // namespace kova
