#pragma once

// The four help pages as data: each page is the list of its steps in the
// order they are made, so every colour change, row and pause stands where it
// is written to the screen.

#include <span>
#include <string_view>

namespace kova::help_text {

enum class HelpOp {
  kClear,   // clearScreen, in whatever colour is current
  kColour,  // setForeground(colour)
  kPiece,   // writeText(text): part of a row, the row goes on
  kRow,     // writeTextLine(text): ends the row; "" is an empty row
  kPause,   // readLine(kPausePrompt); what was typed is dropped
};

struct HelpStep {
  HelpOp op;
  int colour = 0;              // kColour only
  std::string_view text = {};  // kPiece and kRow only
};

inline constexpr std::string_view kPausePrompt = "Press ENTER to continue";
inline constexpr int kPageCount = 4;
inline constexpr int kFinalColour = 15;  // set after the last page

// The steps of page 1-4.
std::span<const HelpStep> page(int number);
// The four pages in order.
std::span<const std::span<const HelpStep>> pages();

}  // namespace kova::help_text
