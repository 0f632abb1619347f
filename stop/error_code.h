#pragma once

#include <string>
#include <string_view>

namespace kova {

// The run-time error numbers the program can raise. Each has a fixed message.
enum class ErrorCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kDeviceTimeout = 24,
  kFileNotFound = 53,
  kFileAlreadyOpen = 55,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
};

// The message of an error number; "Unprintable error" for a number without one.
std::string_view errorMessage(int code);
inline std::string_view errorMessage(ErrorCode code) {
  return errorMessage(static_cast<int>(code));
}

// The system's own text for an errno value, taken right after the call that
// failed: "No such file or directory"; on Windows the text of that call's
// system error in the user's language, "The system cannot find the file
// specified" (stop/windows_system_reason.cpp).
std::string systemReason(int errnoValue);

}  // namespace kova
