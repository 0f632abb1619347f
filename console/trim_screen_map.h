#pragma once

// The layout of the trim screen, the full-screen program for the 10 MHz
// binary units, as data: where each fixed text and each field stands, in
// which colour, and the shapes of its boxes. It keeps the working screen's
// title place, colours and box characters. TrimScreen walks these tables;
// nothing here draws.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/main_screen_map.h"
#include "console/screen_model.h"

namespace kova::trim_map {

using screen_map::BoxRow;
using screen_map::MapText;
using screen_map::Place;

// Title lines, in colour 14: "KOVA4" in columns 70-74, as on the working screen.
inline constexpr int kTitleColour = 14;
inline constexpr MapText kTitle{
    {2, 8}, "FEI FE-5680A 10 MHz Rubidium Standard: Offset Trim            KOVA4"};
inline constexpr MapText kCredit = screen_map::kCredit;

// A field: a label, then a value blanked to `width` before it is written.
struct Field {
  Place at;
  std::string_view label;
  int width;  // the value's columns, after the label
};

// The unit block, in colour 2 from column 50: what the offsets are read
// with. Values longer than their field are cut with "..".
inline constexpr int kUnitColour = 2;
inline constexpr Field kDeviceField{{5, 50}, "Unit on ", 23};
inline constexpr Field kNominalField{{6, 50}, "Nominal:  ", 21};
inline constexpr Field kScaleField{{7, 50}, "Scale:    ", 21};
inline constexpr Field kStartField{{8, 50}, "At start: ", 21};
inline constexpr Field kGuardField{{9, 50}, "Guard:    ", 21};

// The offset the unit read back, labels in colour 2, values in colour 15.
inline constexpr int kLabelColour = 2;
inline constexpr int kValueColour = 15;
inline constexpr Field kCountsField{{5, 8}, "Read back: ", 24};
inline constexpr Field kHexField{{6, 8}, "Hex:       ", 24};
inline constexpr Field kPptField{{7, 8}, "ppt:       ", 24};
inline constexpr Field kHertzField{{8, 8}, "Hz:        ", 24};
inline constexpr Field kStoredField{{9, 8}, "Stored:    ", 31};
inline constexpr Field kStepField{{10, 8}, "Step:      ", 31};

// Key legend, in colour 14.
inline constexpr int kLegendColour = 14;
inline constexpr MapText kLegend[] = {
    {{12, 10}, "F1    = HELP"},         {{12, 34}, "Up/Dn     = STEP"},
    {{12, 58}, "F5 = STORE"},           {{13, 10}, "ESC   = EXIT"},
    {{13, 34}, "PgUp/PgDn = 10 STEPS"}, {{13, 58}, "F6 = BACK TO START"},
    {{14, 10}, "F7/F8 = STEP SIZE"},    {{14, 34}, "Enter     = SET TYPED"},
    {{14, 58}, "=nnn = MEASURED"},
};

// The boxes, in colour 7: the entry line on the left, the record of the
// changes on the right, newest first, in its rows.
inline constexpr int kBoxColour = 7;
inline constexpr int kBoxColumn = 8;
inline constexpr MapText kBoxHeader{
    {16, kBoxColumn}, "  ENTRY                    TIME      ASKED        READ BACK    STORED"};
inline constexpr BoxRow kTopBorder{17, 218, 196, 194, 191};
inline constexpr BoxRow kMiddleRow{0, 179, ' ', 179, 179};  // rows kFirstRecordRow..
inline constexpr BoxRow kBottomBorder{22, 192, 196, 193, 217};
inline constexpr int kBoxInteriorWidths[] = {24, 46};  // columns 9-32, 34-79
inline constexpr int kFirstRecordRow = 18;
inline constexpr int kRecordRows = 4;  // rows 18-21

// The text of one box row, columns 8-80 (73 bytes).
inline std::string boxRowText(const BoxRow& boxRow) {
  return screen_map::boxRowText(boxRow, kBoxInteriorWidths);
}

// The entry line: row 18 from column 10, at most kEntryWidth characters.
inline constexpr Place kEntryAt{18, 10};
inline constexpr int kEntryWidth = 22;

// One record line's columns: time, offset asked, offset read back, stored.
inline constexpr int kRecordTimeColumn = 35;
inline constexpr int kRecordAskedColumn = 45;
inline constexpr int kRecordReadColumn = 58;
inline constexpr int kRecordStoredColumn = 71;
inline constexpr int kRecordEndColumn = 79;  // the last column of the record box

// The message lines under the boxes: notes in colour 15, questions in 14.
inline constexpr int kNoteColour = 15;
inline constexpr int kQuestionColour = 14;
inline constexpr Place kMessageAt{23, 8};
inline constexpr int kMessageRows = 3;              // rows 23-25
inline constexpr int kMessageWidth = kColumns - 8;  // columns 8-79

// `text` in at most `width` characters: as it is, or cut to its first
// characters and "..".
std::string fitted(std::string_view text, int width);

}  // namespace kova::trim_map
