#pragma once

// The step-boundary check: asks the console whether a trapped key waits and
// diverts the flow for it (F1 the help detour, F2 quitProgram).

#include "console/console.h"
#include "console/step_boundary.h"

namespace kova {

class TrapBoundary final : public StepBoundary {
 public:
  static constexpr int kHelpKey = 1;  // F1
  static constexpr int kQuitKey = 2;  // F2

  explicit TrapBoundary(Console& console) : console_(console) {}

  // Throws HelpDetour or QuitRequest for a reported trap; returns otherwise.
  void atStepBoundary() override;

 private:
  Console& console_;
};

}  // namespace kova
