/*
 * Looks up the message text for a numeric stop code by a linear search of a constant table; the
 * returned views point at string literals, so they stay valid for the whole run.
 */
#include "controller/error_code.h"

#include <array>
#include <utility>

namespace kova {

namespace {

struct ErrorText {
  int code;
  std::string_view message;
};

constexpr std::array kErrorTexts{
    ErrorText{5, "Illegal function call"},
    ErrorText{6, "Overflow"},
    ErrorText{7, "Out of memory"},
    ErrorText{11, "Division by zero"},
    ErrorText{13, "Type mismatch"},
    ErrorText{14, "Out of string space"},
    ErrorText{53, "File not found"},
    ErrorText{55, "File already open"},
    ErrorText{62, "Input past end of file"},
    ErrorText{64, "Bad file name"},
    ErrorText{68, "Device unavailable"},
    ErrorText{70, "Permission denied"},
    ErrorText{75, "Path/File access error"},
};

}  // namespace

std::string_view errorMessage(int code) {
  for (const auto& entry : kErrorTexts) {
    if (entry.code == code) return entry.message;
  }
  // A code without a row, such as 54, still yields text.
  return "Unprintable error";
}

}  // namespace kova
