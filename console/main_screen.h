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

  // Each returns false when the flow left at one of its step boundaries
  // (StepBoundary), with the steps before it done and none after it.
  [[nodiscard]] bool drawTitleLines();
  // Stops with "Division by zero" when wordsPerHz is 0.
  [[nodiscard]] bool drawSetupBlock(const SetupBlock& setup);
  [[nodiscard]] bool drawLegendAndBoxes();
  [[nodiscard]] bool clearEntryBox();
  [[nodiscard]] bool writeSentFrequencyBox(std::string_view valueText);
  [[nodiscard]] bool writeHexBox(std::string_view hexText);  // "F=" and hexText

 private:
  // Each console call is one step: the step boundary comes first. False
  // when the flow left there, and the call was not made.
  [[nodiscard]] bool colour(int colour);
  [[nodiscard]] bool moveTo(int row, int column);
  [[nodiscard]] bool text(std::string_view text);
  [[nodiscard]] bool textLine(std::string_view text);
  [[nodiscard]] bool blankBox(int row, int column, int blankingWidth);

  Console& console_;
  StepBoundary& boundary_;
};

}  // namespace kova
