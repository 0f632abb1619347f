#include "console/main_screen.h"

#include <string>

#include "console/main_screen_map.h"
#include "numtext/list_format.h"
#include "numtext/template_format.h"
#include "numtext/tuning_ratio.h"

namespace kova {

namespace map = screen_map;

void MainScreen::colour(int colour) {
  boundary_.atStepBoundary();
  console_.setForeground(colour);
}

void MainScreen::moveTo(int row, int column) {
  boundary_.atStepBoundary();
  console_.moveCursor(row, column);
}

void MainScreen::text(std::string_view text) {
  boundary_.atStepBoundary();
  console_.writeText(text);
}

void MainScreen::textLine(std::string_view text) {
  boundary_.atStepBoundary();
  console_.writeTextLine(text);
}

// Blanks a box and leaves the cursor at its start.
void MainScreen::blankBox(int row, int column, int blankingWidth) {
  moveTo(row, column);
  text(std::string(static_cast<std::size_t>(blankingWidth), ' '));
  moveTo(row, column);
}

void MainScreen::drawTitleLines() {
  boundary_.atStepBoundary();
  console_.clearScreen();
  colour(map::kTitleColour);
  moveTo(map::kTitle.at.row, map::kTitle.at.column);
  text(map::kTitle.text);
  moveTo(map::kCredit.at.row, map::kCredit.at.column);
  text(map::kCredit.text);
  colour(map::kSetupColour);
}

void MainScreen::drawSetupBlock(const SetupBlock& setup) {
  moveTo(map::kPortLine.row, map::kSetupColumn);
  if (setup.portDevice.empty()) {
    text(map::kPortLine.label);
    textLine(setup.portText);
  } else {
    text(map::kPortDeviceLabel);
    textLine(map::fitPortDevice(setup.portDevice));
  }

  moveTo(map::kRangeLine.row, map::kSetupColumn);
  text(map::kRangeLine.label);

  moveTo(map::kRefFreqLine.row, map::kSetupColumn);
  text(map::kRefFreqLine.label);
  text(formatListItem(setup.refHz));
  text(map::kRefFreqLine.suffix);

  moveTo(map::kWordLine.row, map::kSetupColumn);
  text(map::kWordLine.label);
  text(setup.refWordText);
  text(map::kWordLine.suffix);

  moveTo(map::kStepLine.row, map::kSetupColumn);
  text(map::kStepLine.label);
  // The division is a step of its own; a zero wordsPerHz stops here, with the
  // label already on the screen.
  boundary_.atStepBoundary();
  const double step = stepHz(setup.wordsPerHz);
  text(formatTemplate(map::kStepTemplate, step));
}

void MainScreen::drawLegendAndBoxes() {
  colour(map::kLegendColour);
  for (const map::MapText& item : map::kLegend) {
    moveTo(item.at.row, item.at.column);
    text(item.text);
  }
  colour(map::kBoxColour);
  moveTo(map::kBoxHeader.at.row, map::kBoxHeader.at.column);
  text(map::kBoxHeader.text);
  for (const map::BoxRow& boxRow : map::kBoxRows) {
    moveTo(boxRow.row, map::kBoxColumn);
    text(map::boxRowText(boxRow));
  }
}

void MainScreen::clearEntryBox() {
  blankBox(map::kEntryBox.at.row, map::kEntryBox.at.column, map::kEntryBox.blankingWidth);
}

void MainScreen::writeSentFrequencyBox(std::string_view valueText) {
  blankBox(map::kSentFrequencyBox.at.row, map::kSentFrequencyBox.at.column,
           map::kSentFrequencyBox.blankingWidth);
  text(valueText);
  text(" ");
}

void MainScreen::writeHexBox(std::string_view hexText) {
  blankBox(map::kHexBox.at.row, map::kHexBox.at.column, map::kHexBox.blankingWidth);
  std::string item(map::kHexPrefix);
  item += hexText;
  text(item);
}

}  // namespace kova
