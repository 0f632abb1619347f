/*
 * Checks, pair by pair, that Win32 error codes become the errno values expected for them; several
 * codes share one errno.
 */
#include "serial/windows/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kova {
namespace {

// A busy port and a denied one stay distinct: sharing violations give EBUSY, while access denied
// gives EACCES.
TEST(WindowsErrors, EachRefusalMapsToTheErrnoOfItsStop) {
  const struct {
    DWORD error;
    int errnoValue;
  } cases[] = {
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_SHARING_VIOLATION, EBUSY},
      {ERROR_BUSY, EBUSY},
      {ERROR_FILE_NOT_FOUND, ENOENT},
      {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_DEV_NOT_EXIST, ENOENT},
      {ERROR_INVALID_FUNCTION, EINVAL},
      {ERROR_NOT_SUPPORTED, EINVAL},
      {ERROR_INVALID_PARAMETER, EINVAL},
      {ERROR_GEN_FAILURE, EIO},
      {ERROR_OPERATION_ABORTED, EIO},
  };
  for (const auto& c : cases) EXPECT_EQ(errnoOfWin32(c.error), c.errnoValue) << c.error;
}

}  // namespace
}  // namespace kova
