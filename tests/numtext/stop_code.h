#pragma once

// Which fatal stop, if any, an action raised.

#include <optional>
#include <ostream>
#include <utility>

#include "controller/error_code.h"
#include "controller/fatal_stop.h"

namespace kova {

inline void PrintTo(ErrorCode code, std::ostream* out) {
  *out << static_cast<int>(code) << " \"" << errorMessage(code) << "\"";
}

}  // namespace kova

namespace kova::test {

template <typename Action>
std::optional<ErrorCode> stopOf(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const FatalStop& stop) {
    if (stop.isBreak()) throw;
    return stop.code();
  }
  return std::nullopt;
}

}  // namespace kova::test
