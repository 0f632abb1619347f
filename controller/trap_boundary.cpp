#include "controller/trap_boundary.h"

#include <utility>

namespace kova {

bool TrapBoundary::atStepBoundary() {
  if (diversion_ != Diversion::kNone) return false;
  switch (console_.pollTrap()) {
    case kHelpKey:
      diversion_ = Diversion::kHelp;
      return false;
    case kQuitKey:
      diversion_ = Diversion::kQuit;
      return false;
    default:
      return true;  // no trap fired; no other trap is ever bound
  }
}

Diversion TrapBoundary::takeDiversion() {
  return std::exchange(diversion_, Diversion::kNone);
}

}  // namespace kova
