#include "serial/windows/errors.h"

#include <cerrno>

namespace kova {

int errnoOfWin32(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:  // what Windows answers for a COM port another program has open
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return EBUSY;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
      return ENOENT;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

bool isWriteTimeout(DWORD error) {
  switch (error) {
    case ERROR_COUNTER_TIMEOUT:
    case ERROR_TIMEOUT:
    case ERROR_SEM_TIMEOUT:
    case WAIT_TIMEOUT:
      return true;
    default:
      return false;
  }
}

}  // namespace kova
