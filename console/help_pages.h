#pragma once

#include "console/console.h"
#include "console/step_boundary.h"

namespace kova {

// The four pages of help, each ending with the pause "Press ENTER to continue".
class HelpPages {
 public:
  HelpPages(Console& console, StepBoundary& boundary) : console_(console), boundary_(boundary) {}

  // False when the flow left at one of its step boundaries (StepBoundary).
  [[nodiscard]] bool showHelpPages();

 private:
  Console& console_;
  StepBoundary& boundary_;
};

}  // namespace kova
