/*
 * Draws the parts of the main screen as a chain of small console writes. The helpers for colour,
 * cursor and text each ask boundary_ first and, when it answers false, write nothing and return
 * false. The larger parts join them with &&, so the first false ends the part and reaches the
 * caller, while what was already drawn stays on the screen. Order matters, because text lands at
 * the current cursor in the current colour: the title lines clear the screen and finish by setting
 * the colour in which the setup block, which sets none itself, is drawn.
 */
#include "console/main_screen.h"

#include <string>

#include "console/main_screen_map.h"
#include "unit/frequency_command.h"
#include "numtext/list_format.h"
#include "numtext/template_format.h"
#include "numtext/tuning_ratio.h"

namespace kova {

namespace map = screen_map;

bool MainScreen::colour(int colour) {
  if (!boundary_.atStepBoundary()) return false;
  console_.setForeground(colour);
  return true;
}

bool MainScreen::moveTo(int row, int column) {
  if (!boundary_.atStepBoundary()) return false;
  console_.moveCursor(row, column);
  return true;
}

bool MainScreen::text(std::string_view text) {
  if (!boundary_.atStepBoundary()) return false;
  console_.writeText(text);
  return true;
}

bool MainScreen::textLine(std::string_view text) {
  if (!boundary_.atStepBoundary()) return false;
  console_.writeTextLine(text);
  return true;
}

// Blanks a box and leaves the cursor at its start.
bool MainScreen::blankBox(int row, int column, int blankingWidth) {
  // The width must not be negative: the cast would turn -1 into the largest size_t and std::string
  // would throw. The second move is needed because writing the spaces carries the cursor away from
  // the start.
  return moveTo(row, column) && text(std::string(static_cast<std::size_t>(blankingWidth), ' ')) &&
         moveTo(row, column);
}

bool MainScreen::drawTitleLines() {
  // Clearing goes straight to console_, so it needs its own boundary check.
  if (!boundary_.atStepBoundary()) return false;
  console_.clearScreen();
  return colour(map::kTitleColour) && moveTo(map::kTitle.at.row, map::kTitle.at.column) &&
         text(map::kTitle.text) && moveTo(map::kCredit.at.row, map::kCredit.at.column) &&
         text(map::kCredit.text) && colour(map::kSetupColour);
}

bool MainScreen::drawSetupBlock(const SetupBlock& setup) {
  if (!moveTo(map::kPortLine.row, map::kSetupColumn)) return false;
  const bool portLine =
      setup.portDevice.empty()
          ? text(map::kPortLine.label) && textLine(setup.portText)
          : text(map::kPortDeviceLabel) && textLine(map::fitPortDevice(setup.portDevice));
  if (!portLine) return false;
  // The range line gets only its label here, and the step line's value follows after the division
  // below.
  if (!(moveTo(map::kRangeLine.row, map::kSetupColumn) && text(map::kRangeLine.label) &&
        moveTo(map::kRefFreqLine.row, map::kSetupColumn) && text(map::kRefFreqLine.label) &&
        text(formatListItem(setup.refHz)) && text(map::kRefFreqLine.suffix) &&
        moveTo(map::kWordLine.row, map::kSetupColumn) && text(map::kWordLine.label) &&
        text(setup.refWordText) && text(map::kWordLine.suffix) &&
        moveTo(map::kStepLine.row, map::kSetupColumn) && text(map::kStepLine.label))) {
    return false;
  }
  // The division is a step of its own; a zero wordsPerHz stops here, with the
  // label already on the screen.
  if (!boundary_.atStepBoundary()) return false;
  const double step = stepHz(setup.wordsPerHz);
  return text(formatTemplate(map::kStepTemplate, step));
}

bool MainScreen::drawLegendAndBoxes() {
  if (!colour(map::kLegendColour)) return false;
  for (const map::MapText& item : map::kLegend) {
    if (!moveTo(item.at.row, item.at.column) || !text(item.text)) return false;
  }
  if (!(colour(map::kBoxColour) && moveTo(map::kBoxHeader.at.row, map::kBoxHeader.at.column) &&
        text(map::kBoxHeader.text))) {
    return false;
  }
  for (const map::BoxRow& boxRow : map::kBoxRows) {
    if (!moveTo(boxRow.row, map::kBoxColumn) || !text(map::boxRowText(boxRow))) return false;
  }
  return true;
}

bool MainScreen::clearEntryBox() {
  return blankBox(map::kEntryBox.at.row, map::kEntryBox.at.column, map::kEntryBox.blankingWidth);
}

bool MainScreen::writeSentFrequencyBox(std::string_view valueText) {
  // Blanking first keeps a shorter value from leaving the tail of a longer one.
  return blankBox(map::kSentFrequencyBox.at.row, map::kSentFrequencyBox.at.column,
                  map::kSentFrequencyBox.blankingWidth) &&
         text(valueText) && text(" ");
}

bool MainScreen::writeHexBox(std::string_view hexText) {
  if (!blankBox(map::kHexBox.at.row, map::kHexBox.at.column, map::kHexBox.blankingWidth)) {
    return false;
  }
  // Prefix and digits are joined before writing so that they go out as one step; a stop at the
  // boundary cannot leave the prefix alone in the box.
  std::string item(kCommandPrefix);
  item += hexText;
  return text(item);
}

}  // namespace kova
