#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "stop/error_code.h"

namespace kova {
namespace {

// The system's own message for `error`, as FormatMessageW gives it.
std::string messageOf(DWORD error) {
  char text[512] = {};
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
  return std::string(text, length);
}

// The reason is Windows' message for the failed call's error, without its
// line end and full stop; an error of the thread that does not stand for
// the errno value (left from an earlier call) gives way to the one it
// most often comes from.
TEST(SystemReason, TheFailedCallsOwnMessage) {
  const struct {
    DWORD last;
    int errnoValue;
    DWORD shown;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT, ERROR_FILE_NOT_FOUND},
      {ERROR_PATH_NOT_FOUND, ENOENT, ERROR_PATH_NOT_FOUND},
      {ERROR_ACCESS_DENIED, EACCES, ERROR_ACCESS_DENIED},
      {ERROR_SHARING_VIOLATION, EACCES, ERROR_SHARING_VIOLATION},
      {ERROR_SHARING_VIOLATION, EBUSY, ERROR_SHARING_VIOLATION},
      {ERROR_GEN_FAILURE, EIO, ERROR_GEN_FAILURE},
      {ERROR_ACCESS_DENIED, ENOENT, ERROR_FILE_NOT_FOUND},  // left from an earlier call
      {0, ENOENT, ERROR_FILE_NOT_FOUND},
      {ERROR_NO_MORE_FILES, EACCES, ERROR_ACCESS_DENIED},
      {ERROR_NOT_READY, EIO, ERROR_NOT_READY},  // EIO: any error of no other errno value
      {ERROR_SEM_TIMEOUT, EIO, ERROR_SEM_TIMEOUT},
      {ERROR_FILE_NOT_FOUND, EIO, ERROR_GEN_FAILURE},
  };
  for (const auto& c : cases) {
    std::string wanted = messageOf(c.shown);
    while (!wanted.empty() && (wanted.back() == '\n' || wanted.back() == '\r' ||
                               wanted.back() == ' ' || wanted.back() == '.')) {
      wanted.pop_back();
    }
    ASSERT_FALSE(wanted.empty()) << c.shown;
    ::SetLastError(c.last);
    const std::string reason = systemReason(c.errnoValue);
    EXPECT_EQ(reason, wanted) << c.last << " errno " << c.errnoValue;
    EXPECT_NE(reason, std::strerror(c.errnoValue));
    EXPECT_EQ(reason.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace kova
