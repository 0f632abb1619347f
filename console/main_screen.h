#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/step_boundary.h"

namespace kova {

// What the setup block shows.
struct SetupBlock {
  std::string_view portText;
  std::int32_t refHz = 0;
  std::string_view refWordText;
  double wordsPerHz = 0.0;
  // A device opened by its path: row 5 names it in place of "COM" and the
  // port text. Empty: the port text.
  std::string_view portDevice;
};

// The working screen: title, setup block, key legend and the three result boxes.
class MainScreen {
 public:
  MainScreen(Console& console, StepBoundary& boundary) : console_(console), boundary_(boundary) {}

  void drawTitleLines();
  void drawSetupBlock(const SetupBlock& setup);  // stops with "Division by zero" when wordsPerHz is 0
  void drawLegendAndBoxes();
  void clearEntryBox();
  void writeSentFrequencyBox(std::string_view valueText);
  void writeHexBox(std::string_view hexText);

 private:
  // Each console call is one step: the step boundary comes first.
  void colour(int colour);
  void moveTo(int row, int column);
  void text(std::string_view text);
  void textLine(std::string_view text);
  void blankBox(int row, int column, int blankingWidth);

  Console& console_;
  StepBoundary& boundary_;
};

}  // namespace kova
