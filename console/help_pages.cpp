#include "console/help_pages.h"

#include "console/help_text.h"

namespace kova {

namespace text = help_text;

// Every step of every page, and the final colour, comes after a step
// boundary, so a trapped F2 ends the program between any two of them.
bool HelpPages::showHelpPages() {
  return showPages(console_, boundary_, text::pages(), text::kFinalColour);
}

bool showPages(Console& console, StepBoundary& boundary,
               std::span<const std::span<const text::HelpStep>> pages, int finalColour) {
  for (const std::span<const text::HelpStep> page : pages) {
    for (const text::HelpStep& step : page) {
      if (!boundary.atStepBoundary()) return false;
      switch (step.op) {
        case text::HelpOp::kClear:
          console.clearScreen();
          break;
        case text::HelpOp::kColour:
          console.setForeground(step.colour);
          break;
        case text::HelpOp::kPiece:
          console.writeText(step.text);
          break;
        case text::HelpOp::kRow:
          console.writeTextLine(step.text);
          break;
        case text::HelpOp::kPause:
          (void)console.readLine(text::kPausePrompt);
          break;
      }
    }
  }
  if (!boundary.atStepBoundary()) return false;
  console.setForeground(finalColour);
  return true;
}

}  // namespace kova
