// The detail of a setup file's stops: the file's name, the line the value
// began on (CR or CR LF ending a line, commas not), and the reason.

#include "unit/setup_stop.h"

#include <gtest/gtest.h>

#include <string>

#include "support/stop_capture.h"
#include "unit/setup_copy.h"
#include "unit/setup_file.h"

namespace kova {
namespace {

using test::stopRaisedBy;

TEST(SetupStop, EachStopNamesTheFileTheLineAndTheReason) {
  struct Case {
    std::string bytes;
    ErrorCode code;
    std::string detail;
  };
  const Case cases[] = {
      {"1\r\n8388608\r\n", ErrorCode::kInputPastEndOfFile,
       "unit-a.set: fewer than three values (line ends must be CR LF or CR)"},
      {"1\n8388608\n2ABB4D86\n", ErrorCode::kInputPastEndOfFile,
       "unit-a.set: fewer than three values: its lines end in LF alone, and they must end in CR "
       "LF or CR"},
      // CR alone ends a line too.
      {"1\r70000%\r2ABB4D86\r", ErrorCode::kTypeMismatch,
       "unit-a.set: line 2: the reference frequency ends in a type mark its number does not "
       "satisfy"},
      // An empty line is an empty value, and counts.
      {"\r\n1\r\n70000%\r\n", ErrorCode::kTypeMismatch,
       "unit-a.set: line 3: the reference word ends in a type mark its number does not "
       "satisfy"},
      {"1,0,2ABB4D86\r\n", ErrorCode::kDivisionByZero,
       "unit-a.set: line 1: a reference frequency of 0"},
      {"1\r0\r2ABB4D86\r", ErrorCode::kDivisionByZero,
       "unit-a.set: line 2: a reference frequency of 0"},
      {"1\r\n0\r\n0\r\n", ErrorCode::kOverflow,
       "unit-a.set: lines 2 and 3: a reference frequency and a reference word of 0"},
      {"1\r\n8388608\r\n123456789\r\n", ErrorCode::kOverflow,
       "unit-a.set: line 3: the reference word is out of range (at most eight hexadecimal "
       "digits)"},
      {"1\r\n" + std::string(32768, '8') + "\r\n2ABB4D86\r\n", ErrorCode::kOutOfStringSpace,
       "unit-a.set: line 2: the reference frequency is longer than 32767 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const std::optional<FatalStop> stop =
        stopRaisedBy([&] { readSettings(*SetupFile::fromBytes(c.bytes, "unit-a.set")); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, c.code);
    EXPECT_EQ(stop->detail(), c.detail);
    // --calibrate reads its copy from memory, with the same details.
    const std::optional<FatalStop> copied =
        stopRaisedBy([&] { setupCopyOf(c.bytes, "unit-a.set"); });
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->detail(), c.detail);
  }
}

TEST(SetupStop, TheZeroWordIsNamedWhereItStands) {
  const Settings settings = readSettings(*SetupFile::fromBytes("1,8388608,0\r\n", "K.SET"));
  EXPECT_EQ(zeroWordDetail(settings), "K.SET: line 1: a reference word of 0");
  const Settings unnamed = readSettings(*SetupFile::fromBytes("1\r\n8388608\r\n0\r\n"));
  EXPECT_EQ(zeroWordDetail(unnamed), "the setup file: line 3: a reference word of 0");
}

}  // namespace
}  // namespace kova
