#pragma once

// Runs a callable and tells which fatal stop, if any, it raised. A stop
// compares equal to an ErrorCode when it carries that code (the break stop
// carries none), so a case table can hold the codes it expects.

#include <optional>
#include <ostream>
#include <utility>

#include "stop/error_code.h"
#include "stop/fatal_stop.h"

namespace kova {

// Test output names a stop by its number and message.
inline void PrintTo(ErrorCode code, std::ostream* out) {
  *out << static_cast<int>(code) << " \"" << errorMessage(code) << "\"";
}

inline void PrintTo(const FatalStop& stop, std::ostream* out) {
  if (stop.isBreak()) {
    *out << "the break stop";
  } else {
    PrintTo(stop.code(), out);
  }
}

inline bool operator==(const FatalStop& stop, ErrorCode code) {
  return !stop.isBreak() && stop.code() == code;
}

}  // namespace kova

namespace kova::test {

// The stop `action` raised, or nothing when it returned.
template <typename Action>
std::optional<FatalStop> stopRaisedBy(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const FatalStop& stop) {
    return stop;
  }
  return std::nullopt;
}

inline bool isBreakStop(const std::optional<FatalStop>& stop) {
  return stop.has_value() && stop->isBreak();
}

}  // namespace kova::test
