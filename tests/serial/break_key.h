#pragma once

// The console's break check as the serial tests give it to a link.

#include <functional>

#include "stop/fatal_stop.h"

namespace kova::test {

// The console's check for a pending Ctrl-Break: clears the flag and stops.
struct BreakKey {
  bool pending = false;
  int checks = 0;
  int pressedAtCheck = 0;  // the press arrives just before this check (0: never)
  std::function<void()> check() {
    return [this] {
      if (++checks == pressedAtCheck) pending = true;
      if (pending) {
        pending = false;
        throw FatalStop::breakStop();
      }
    };
  }
};

}  // namespace kova::test
