#pragma once

#include <span>

#include "console/console.h"
#include "console/help_text.h"
#include "console/step_boundary.h"

namespace kova {

// The four pages of help, each ending with the pause "Press ENTER to continue".
// Pages of help steps in order, each step after a step boundary, then
// `finalColour`. False when the flow left at one of the boundaries.
[[nodiscard]] bool showPages(Console& console, StepBoundary& boundary,
                             std::span<const std::span<const help_text::HelpStep>> pages,
                             int finalColour);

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
