/*
 * Turns a numeric error code into its message text by scanning a fixed table from the top; a code
 * without an entry gets a general text instead of failing.
 */
#include "stop/error_code.h"

#include <array>

namespace kova {

namespace {

struct ErrorText {
  ErrorCode code;
  std::string_view message;
};

// The array's size is deduced from the rows, so a new message needs only its own row.
constexpr std::array kErrorTexts{
    ErrorText{ErrorCode::kIllegalFunctionCall, "Illegal function call"},
    ErrorText{ErrorCode::kOverflow, "Overflow"},
    ErrorText{ErrorCode::kOutOfMemory, "Out of memory"},
    ErrorText{ErrorCode::kDivisionByZero, "Division by zero"},
    ErrorText{ErrorCode::kTypeMismatch, "Type mismatch"},
    ErrorText{ErrorCode::kOutOfStringSpace, "Out of string space"},
    ErrorText{ErrorCode::kDeviceTimeout, "Device timeout"},
    ErrorText{ErrorCode::kFileNotFound, "File not found"},
    ErrorText{ErrorCode::kFileAlreadyOpen, "File already open"},
    ErrorText{ErrorCode::kInputPastEndOfFile, "Input past end of file"},
    ErrorText{ErrorCode::kBadFileName, "Bad file name"},
    ErrorText{ErrorCode::kDeviceUnavailable, "Device unavailable"},
    ErrorText{ErrorCode::kPermissionDenied, "Permission denied"},
    ErrorText{ErrorCode::kPathFileAccessError, "Path/File access error"},
};

}  // namespace

std::string_view errorMessage(int code) {
  for (const auto& entry : kErrorTexts) {
    // The view returned points at a string literal, so it stays valid for the whole run.
    if (static_cast<int>(entry.code) == code) return entry.message;
  }
  return "Unprintable error";
}

}  // namespace kova
