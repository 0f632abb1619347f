#include "console/help_pages.h"

#include "console/help_text.h"

namespace kova {

namespace text = help_text;

// Every step of every page, and the final colour, comes after a step
// boundary, so a trapped F2 ends the program between any two of them.
bool HelpPages::showHelpPages() {
  for (int number = 1; number <= text::kPageCount; ++number) {
    for (const text::HelpStep& step : text::page(number)) {
      if (!boundary_.atStepBoundary()) return false;
      switch (step.op) {
        case text::HelpOp::kClear:
          console_.clearScreen();
          break;
        case text::HelpOp::kColour:
          console_.setForeground(step.colour);
          break;
        case text::HelpOp::kPiece:
          console_.writeText(step.text);
          break;
        case text::HelpOp::kRow:
          console_.writeTextLine(step.text);
          break;
        case text::HelpOp::kPause:
          (void)console_.readLine(text::kPausePrompt);
          break;
      }
    }
  }
  if (!boundary_.atStepBoundary()) return false;
  console_.setForeground(text::kFinalColour);
  return true;
}

}  // namespace kova
