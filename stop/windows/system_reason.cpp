// The reason of a failed call on Windows: the system's own message for the
// thread's last error, in the user's language, when that error stands for
// the errno value the caller has (for EIO, any error that stands for no
// other); otherwise the message of the error that errno value most often
// comes from.

#include <windows.h>

#include <array>
#include <cstring>
#include <initializer_list>

#include "stop/error_code.h"
#include "stop/windows/utf8_text.h"

namespace kova {
namespace {

// Which system errors an errno value stands for; the first is the one shown
// when the thread's last error is none of them.
struct ErrnoErrors {
  int errnoValue;
  std::initializer_list<DWORD> errors;
};

const std::array kErrnoErrors{
    ErrnoErrors{ENOENT,
                {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME, ERROR_BAD_UNIT,
                 ERROR_DEV_NOT_EXIST, ERROR_INVALID_DRIVE, ERROR_BAD_NETPATH, ERROR_BAD_PATHNAME}},
    ErrnoErrors{
        EACCES,
        {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_WRITE_PROTECT}},
    ErrnoErrors{EPERM, {ERROR_ACCESS_DENIED}},
    ErrnoErrors{EBUSY, {ERROR_BUSY, ERROR_SHARING_VIOLATION}},
    ErrnoErrors{EWOULDBLOCK, {ERROR_LOCK_VIOLATION}},
    ErrnoErrors{EINVAL, {ERROR_INVALID_PARAMETER, ERROR_INVALID_FUNCTION, ERROR_NOT_SUPPORTED}},
    ErrnoErrors{ENOTTY,
                {ERROR_BAD_DEVICE, ERROR_INVALID_FUNCTION, ERROR_BAD_PIPE, ERROR_INVALID_HANDLE,
                 ERROR_NOT_SUPPORTED}},
    ErrnoErrors{EIO,
                {ERROR_GEN_FAILURE, ERROR_OPERATION_ABORTED, ERROR_BAD_COMMAND,
                 ERROR_DEVICE_NOT_CONNECTED, ERROR_BROKEN_PIPE, ERROR_NO_DATA}},
};

bool standsFor(const ErrnoErrors& row, DWORD error) {
  for (const DWORD listed : row.errors) {
    if (listed == error) return true;
  }
  return false;
}

// EIO is what every error not listed for another errno value comes to.
bool otherErrnoOf(DWORD error, int errnoValue) {
  for (const ErrnoErrors& row : kErrnoErrors) {
    if (row.errnoValue != errnoValue && standsFor(row, error)) return true;
  }
  return false;
}

DWORD errorFor(int errnoValue, DWORD last) {
  if (errnoValue == EIO && last != 0 && !otherErrnoOf(last, EIO)) return last;
  for (const ErrnoErrors& row : kErrnoErrors) {
    if (row.errnoValue != errnoValue) continue;
    return standsFor(row, last) ? last : *row.errors.begin();
  }
  return last;
}

// The system's message without its line end and final full stop.
std::string messageOf(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "";
  std::wstring message(text, length);
  ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  return utf8FromWide(message);
}

}  // namespace

std::string systemReason(int errnoValue) {
  const DWORD last = ::GetLastError();
  const DWORD error = errorFor(errnoValue, last);
  if (error != 0) {
    std::string message = messageOf(error);
    if (!message.empty()) return message;
  }
  return std::strerror(errnoValue);
}

}  // namespace kova
