#pragma once

// The trim screen: the offset a 10 MHz binary unit read back, the unit
// block, the key legend, the entry line and the record of the changes, drawn
// through the console with the working screen's colours and boxes. Each
// operation writes its cells and leaves the cursor at the entry line's
// cursor; the figures are texts made by the flow.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"

namespace kova {

// The unit block: what the figures are computed with.
struct TrimUnitBlock {
  std::string_view device;   // the port as row 5 names it
  std::string_view nominal;  // "10000000 Hz"
  std::string_view scale;    // "6.8e-13 per count"
  std::string_view guard;    // "+-0.5 Hz", or that it is off
};

// The offset in its four forms; all empty when the unit's offset is not known.
struct OffsetFigures {
  std::string counts;
  std::string hex;
  std::string ppt;
  std::string hertz;
};

// One change of the session: when, the offset asked, the one read back
// (empty while the exchange is on the wire), whether it was stored.
struct RecordLine {
  std::string time;
  std::string asked;
  std::string readBack;
  std::string stored;
};

class TrimScreen {
 public:
  explicit TrimScreen(Console& console) : console_(console) {}

  // Clears the screen and draws the title, the unit block, the labels, the
  // legend and the boxes, with every field blank.
  void drawScreen(const TrimUnitBlock& unit);
  void showDevice(std::string_view text);
  void showAtStart(std::string_view text);
  void showFigures(const OffsetFigures& figures);
  void showStored(std::string_view text);
  void showStep(std::string_view text);
  // Newest first; the rows beyond the lines given are blanked.
  void showRecord(std::span<const RecordLine> lines);
  // Rows 23-25, wrapped between words; a question in its own colour. "" blanks them.
  void showMessage(std::string_view text, bool question = false);
  // Why the program ends, in the rows above the last (cut with ".." when it
  // does not fit: it goes to standard error whole), and `prompt` on the last.
  void showEnding(std::string_view text, std::string_view prompt);
  // The entry line's text, the cursor `cursor` characters into it.
  void showEntry(std::string_view text, std::size_t cursor);

 private:
  struct Place {
    int row;
    int column;
  };
  void writeAt(int row, int column, int colour, std::string_view text);
  void writeField(int row, int column, int width, int colour, std::string_view value);
  void restoreCursor();

  Console& console_;
  Place entryCursor_{18, 10};
};

}  // namespace kova
