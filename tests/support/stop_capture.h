#pragma once

// Runs a callable and tells which fatal stop, if any, it raised.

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

}  // namespace kova

namespace kova::test {

template <typename Action>
std::optional<ErrorCode> stopRaisedBy(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const FatalStop& stop) {
    if (stop.isBreak()) throw;
    return stop.code();
  }
  return std::nullopt;
}

}  // namespace kova::test
