// The message of every error number the program can raise, and of any other.

#include "stop/error_code.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

TEST(ErrorMessage, EveryCodeHasItsMessage) {
  const struct {
    ErrorCode code;
    int number;
    const char* message;
  } cases[] = {
      {ErrorCode::kIllegalFunctionCall, 5, "Illegal function call"},
      {ErrorCode::kOverflow, 6, "Overflow"},
      {ErrorCode::kOutOfMemory, 7, "Out of memory"},
      {ErrorCode::kDivisionByZero, 11, "Division by zero"},
      {ErrorCode::kTypeMismatch, 13, "Type mismatch"},
      {ErrorCode::kOutOfStringSpace, 14, "Out of string space"},
      {ErrorCode::kDeviceTimeout, 24, "Device timeout"},
      {ErrorCode::kFileNotFound, 53, "File not found"},
      {ErrorCode::kFileAlreadyOpen, 55, "File already open"},
      {ErrorCode::kInputPastEndOfFile, 62, "Input past end of file"},
      {ErrorCode::kBadFileName, 64, "Bad file name"},
      {ErrorCode::kDeviceUnavailable, 68, "Device unavailable"},
      {ErrorCode::kPermissionDenied, 70, "Permission denied"},
      {ErrorCode::kPathFileAccessError, 75, "Path/File access error"},
  };
  // Each row is looked up by enumerator and by plain number, so the two overloads must agree.
  for (const auto& c : cases) {
    EXPECT_EQ(errorMessage(c.code), c.message) << c.number;
    EXPECT_EQ(errorMessage(c.number), c.message) << c.number;
  }
}

// Most of these numbers sit right beside one that has a message: 4 below 5, 8 above 7, 12 between
// 11 and 13, 52 and 54 around 53, 63 between 62 and 64. A lookup that took the nearest entry or a
// range would fail here. The last, -6, is Overflow's number negated, so the sign must count too.
TEST(ErrorMessage, ANumberWithoutAMessageIsUnprintable) {
  for (const int number : {0, 1, 4, 8, 12, 15, 52, 54, 63, 76, 99, 255, -6}) {
    EXPECT_EQ(errorMessage(number), "Unprintable error") << number;
  }
}

}  // namespace
}  // namespace kova
