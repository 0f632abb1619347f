#pragma once

// The step-boundary check: asks the console whether a trapped key waits and
// diverts the flow for it (F1 the help detour, F2 quitProgram).

#include "console/console.h"
#include "console/step_boundary.h"
#include "controller/diversion.h"

namespace kova {

class TrapBoundary final : public StepBoundary {
 public:
  static constexpr int kHelpKey = 1;  // F1
  static constexpr int kQuitKey = 2;  // F2

  explicit TrapBoundary(Console& console) : console_(console) {}

  // False when a trap is reported here, and at every call after that until
  // the flow has taken the diversion.
  bool atStepBoundary() override;
  // The diversion the flow left by; cleared by the call.
  Diversion takeDiversion();

 private:
  Console& console_;
  Diversion diversion_ = Diversion::kNone;
};

}  // namespace kova
