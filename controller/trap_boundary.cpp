#include "controller/trap_boundary.h"

#include "controller/flow_signals.h"

namespace kova {

void TrapBoundary::atStepBoundary() {
  switch (console_.pollTrap()) {
    case kHelpKey:
      throw HelpDetour{};
    case kQuitKey:
      throw QuitRequest{};
    default:
      return;  // no trap fired; no other trap is ever bound
  }
}

}  // namespace kova
