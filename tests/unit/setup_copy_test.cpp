// The setup file as a calibration copies it: lines 1 and 2 kept byte for
// byte in every layout the field rules allow, the corrected file read back
// by the program's own reader, the stops, and the file found on disk.

#include "unit/setup_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "unit/setup_file.h"
#include "support/example_setup.h"
#include "support/stop_capture.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

using namespace std::string_literals;
using test::stopRaisedBy;

constexpr std::int32_t kNewWord = 0x2ABB5046;

struct Case {
  const char* name;
  std::string bytes;
  std::string kept;
};

TEST(SetupCopy, KeepsTheFirstTwoLinesAndReadsBackWithTheNewWord) {
  const Case cases[] = {
      {"the example file", std::string(test::kExampleSetupFile), "1\r\n8388608.0\r\n"},
      {"commas on one line", "1,8388608,2ABB4D86", "1,8388608,"},
      {"CR alone", "1\r8388608\r2ABB4D86\r", "1\r8388608\r"},
      {"blanks, quotes and text after", " \"1\" \r\n 8388608.0 \r\n \"2ABB4D86\" old\r\nmore\r\n",
       " \"1\" \r\n 8388608.0 \r\n"},
      {"a number ended by a blank and a comma", "2\r\n8388608 ,2ABB4D86\r\n", "2\r\n8388608 ,"},
      {"NULs and an LF inside a field", "1\0\r\n8388\n608\r\n2ABB4D86\r\n"s,
       "1\0\r\n8388\n608\r\n"s},
      {"0x1A after the third value", "1\r\n8388608\r\n2ABB4D86\x1A\r\njunk"s, "1\r\n8388608\r\n"},
      {"a third value without a line end", "COM1\r\n8388608\r\n2ABB4D86", "COM1\r\n8388608\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SetupCopy copy = setupCopyOf(c.bytes);
    EXPECT_EQ(copy.keptLines, c.kept);
    const std::string corrected = correctedSetupText(copy, kNewWord);
    EXPECT_EQ(corrected, c.kept + "2ABB5046\r\n");

    // Read back as the program reads a setup file: the same first two
    // values, the new word.
    const Settings before = copy.settings;
    const Settings after = readSettings(*SetupFile::fromBytes(corrected));
    EXPECT_EQ(after.portText, before.portText);
    EXPECT_EQ(after.refHz, before.refHz);
    EXPECT_EQ(after.refWordText, "2ABB5046");
    EXPECT_EQ(after.refWord, kNewWord);
  }
}

TEST(SetupCopy, SettingsAreTheProgramsOwn) {
  const SetupCopy copy = setupCopyOf(std::string(test::kExampleSetupFile));
  EXPECT_EQ(copy.settings.portText, "1");
  EXPECT_EQ(copy.settings.refHz, 8388608);
  EXPECT_EQ(copy.settings.refWordText, "2ABB4D86");
  EXPECT_EQ(copy.settings.refWord, test::kExampleRefWord);
  EXPECT_EQ(copy.settings.wordsPerHz, test::kExampleWordsPerHz);
}

TEST(SetupCopy, StopsAsTheStartUpDoes) {
  EXPECT_EQ(stopRaisedBy([] { setupCopyOf("1\n8388608\n2ABB4D86\n"); }),
            ErrorCode::kInputPastEndOfFile);
  EXPECT_EQ(stopRaisedBy([] { setupCopyOf("1\r\n\r\n2ABB4D86\r\n"); }), ErrorCode::kDivisionByZero);
  EXPECT_EQ(stopRaisedBy([] { setupCopyOf("1\r\n3E9\r\n2ABB4D86\r\n"); }), ErrorCode::kOverflow);
}

void writeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

TEST(SetupCopy, FromDiskByNameAndByPath) {
  const test::TempDir dir;
  writeFile(dir.path() + "/kova.set", "2\r\n10000000\r\n32F0AA49\r\n");
  const SetupCopy found = readSetupCopy(std::nullopt, dir.path());
  EXPECT_EQ(found.keptLines, "2\r\n10000000\r\n");
  EXPECT_EQ(found.settings.refWord, 0x32F0AA49);

  writeFile(dir.path() + "/other.txt", "1,8388608,2ABB4D86");
  const SetupCopy named = readSetupCopy(dir.path() + "/other.txt", "/nonexistent");
  EXPECT_EQ(named.keptLines, "1,8388608,");

  EXPECT_EQ(stopRaisedBy([&] { readSetupCopy(std::nullopt, dir.path() + "/none"); }),
            ErrorCode::kFileNotFound);
}

TEST(SetupCopy, FileBeyondTheCopyLimit) {
  const test::TempDir dir;
  std::string bytes = std::string(test::kExampleSetupFile);
  writeFile(dir.path() + "/KOVA.SET", bytes + std::string(kSetupCopyLimit - bytes.size(), ' '));
  EXPECT_FALSE(readSetupCopy(std::nullopt, dir.path()).tooLong);
  writeFile(dir.path() + "/KOVA.SET", bytes + std::string(kSetupCopyLimit, ' '));
  EXPECT_TRUE(readSetupCopy(std::nullopt, dir.path()).tooLong);
}

}  // namespace
}  // namespace kova
