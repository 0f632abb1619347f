#pragma once

// The one way a failure ends the program. fatalStop and breakStop never
// return: they throw FatalStop, which unwinds every frame (closing what the
// frames hold) to the single handler in the Controller that writes the report,
// closes the stream slot, prompts and ends the program.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "stop/error_code.h"

namespace kova {

// A stable code address of the call site that raised a stop, shown in the
// report as "SSSS:OOOO". The segment is a hash of the source file's base name,
// the offset its line, so the address depends on the call site alone.
struct CodeSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  static CodeSite at(const char* file, unsigned line);
  std::string text() const;  // four hex digits, ":", four hex digits, upper case
};

// What a stop's message alone does not say: one line naming the device or
// file and the reason, e.g. "/dev/ttyUSB1: No such file or directory". The
// report line stays the message; a caller may show the detail after it.
struct StopDetail {
  std::string text;
};

// The exception that carries a stop to the Controller. It deliberately does
// not derive from std::exception, so no generic handler can swallow it.
class FatalStop {
 public:
  FatalStop(ErrorCode code, CodeSite site, std::string detail = {})
      : code_(code), site_(site), detail_(std::move(detail)) {}
  static FatalStop breakStop() { return FatalStop(); }

  bool isBreak() const { return !code_.has_value(); }
  ErrorCode code() const { return *code_; }  // requires !isBreak()
  CodeSite site() const { return site_; }
  // Empty when the stop was raised without one.
  const std::string& detail() const { return detail_; }
  // The same stop with `detail` where it had none.
  FatalStop withDetail(std::string detail) const {
    FatalStop stop = *this;
    if (stop.detail_.empty()) stop.detail_ = std::move(detail);
    return stop;
  }

 private:
  FatalStop() = default;
  std::optional<ErrorCode> code_;
  CodeSite site_;
  std::string detail_;
};

// Stops the program with `code`. The defaults record the caller's file and
// line, so every call site has its own address.
[[noreturn]] void fatalStop(ErrorCode code, const char* file = __builtin_FILE(),
                            unsigned line = __builtin_LINE());

// The same, with the line that says which device or file and why.
[[noreturn]] void fatalStop(ErrorCode code, StopDetail detail, const char* file = __builtin_FILE(),
                            unsigned line = __builtin_LINE());

// Stops the program with the "*Break*" report (Ctrl-C or Ctrl-Break).
[[noreturn]] void breakStop();

}  // namespace kova
