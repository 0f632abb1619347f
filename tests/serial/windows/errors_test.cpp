/*
 * Checks how Win32 error numbers are sorted for the serial code: errnoOfWin32 turns a refusal into
 * an errno, several errors sharing one, and isWriteTimeout tells a slow port from a failed one.
 */
#include "serial/windows/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kova {
namespace {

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

// A write timeout, however the driver words it, is the bounded send's
// retry; a device gone is not.
TEST(WindowsErrors, WriteTimeoutsInEachFormAreRetried) {
  // WAIT_TIMEOUT is the result of a wait rather than an ERROR_ code, yet it counts the same.
  for (const DWORD error : {DWORD{ERROR_COUNTER_TIMEOUT}, DWORD{ERROR_TIMEOUT},
                            DWORD{ERROR_SEM_TIMEOUT}, DWORD{WAIT_TIMEOUT}}) {
    EXPECT_TRUE(isWriteTimeout(error)) << error;
  }
  // ERROR_OPERATION_ABORTED and ERROR_GEN_FAILURE are EIO in the table above, so they must not
  // pass for a timeout here.
  for (const DWORD error :
       {DWORD{ERROR_GEN_FAILURE}, DWORD{ERROR_DEVICE_NOT_CONNECTED}, DWORD{ERROR_ACCESS_DENIED},
        DWORD{ERROR_OPERATION_ABORTED}, DWORD{ERROR_BAD_COMMAND}}) {
    EXPECT_FALSE(isWriteTimeout(error)) << error;
  }
}

}  // namespace
}  // namespace kova
