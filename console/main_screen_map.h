#pragma once

// The layout of the working screen as data: where each fixed text stands, in
// which colour, and the shapes of the three result boxes. MainScreen walks
// these tables; nothing here draws.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace kova::screen_map {

struct Place {
  int row;
  int column;
};

struct MapText {
  Place at;
  std::string_view text;
};

// Title lines, in colour 14.
inline constexpr int kTitleColour = 14;
inline constexpr MapText kTitle{
    {2, 8}, "FEI FE-5650A/FE-5680A Rubidium Signal Generator               KOVA4"};
inline constexpr MapText kCredit{{4, 8}, "Written for the FE-5650A/FE-5680A user community"};

// Setup block, in colour 2, every line from column 50: a label, the value
// from the setup file, then a fixed suffix (either may be empty).
inline constexpr int kSetupColour = 2;
inline constexpr int kSetupColumn = 50;
struct SetupLine {
  int row;
  std::string_view label;
  std::string_view suffix;
};
inline constexpr SetupLine kPortLine{5, "Connect Generator to COM", ""};  // port text ends the line
// Row 5 for a device opened by path: the label, then the device name fitted
// into the rest of the row (columns 71-80).
inline constexpr std::string_view kPortDeviceLabel = "Connect Generator to ";
inline constexpr int kPortDeviceWidth =
    kColumns - kSetupColumn + 1 - static_cast<int>(kPortDeviceLabel.size());
// The name of `device` in at most kPortDeviceWidth characters: without a
// leading "/dev/", and when still too long, ".." and its last characters,
// which tell adapters and ports apart.
std::string fitPortDevice(std::string_view device);
inline constexpr SetupLine kRangeLine{6, "Useful Range: 1Hz - 19MHz ", ""};
inline constexpr SetupLine kRefFreqLine{7, "Ref Freq:  ", "   Hz "};
inline constexpr SetupLine kWordLine{8, "'F':        ", "   HEX"};
inline constexpr SetupLine kStepLine{9, "Step Size: ", ""};
inline constexpr std::string_view kStepTemplate = "##.######## Hz";

// Key legend, in colour 14.
inline constexpr int kLegendColour = 14;
inline constexpr MapText kLegend[] = {
    {{12, 10}, "F1    = HELP"},
    {{13, 10}, "ESC   = EXIT"},
    {{13, 50}, "#nnn  = Hex entry"},
};

// Box header and the boxes, in colour 7, which stays current for the entry
// echo and the results.
inline constexpr int kBoxColour = 7;
inline constexpr int kBoxColumn = 8;
inline constexpr MapText kBoxHeader{{18, kBoxColumn},
                                    "  FREQUENCY Hz     CMD SENT        HEX SENT"};

// One row of the boxes by code page 437 code: left corner or side, the fill
// of each interior, the junction between two boxes, the right corner or side.
struct BoxRow {
  int row;
  std::uint8_t left;
  std::uint8_t fill;
  std::uint8_t junction;
  std::uint8_t right;
};
inline constexpr BoxRow kBoxRows[] = {
    {19, 218, 196, 194, 191},  // top border
    {20, 179, ' ', 179, 179},  // middle row
    {21, 192, 196, 193, 217},  // bottom border
};
inline constexpr int kBoxInteriorWidths[] = {16, 15, 20};  // columns 9-24, 26-40, 42-61

// The text of one box row, columns 8-62 (55 bytes).
std::string boxRowText(const BoxRow& boxRow);
// The same for boxes of other interior widths, side by side.
std::string boxRowText(const BoxRow& boxRow, std::span<const int> interiorWidths);

// The boxes of row 20 that get written: each is blanked by `blankingWidth`
// spaces from `at` (narrower than the interior) before its text.
struct ResultBox {
  Place at;
  int blankingWidth;
};
inline constexpr ResultBox kEntryBox{{20, 10}, 14};
inline constexpr ResultBox kSentFrequencyBox{{20, 27}, 13};
inline constexpr ResultBox kHexBox{{20, 43}, 17};

}  // namespace kova::screen_map
