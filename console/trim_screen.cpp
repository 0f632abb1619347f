/*
 * Puts texts into fixed cells of the console, with places, widths and colours taken from the
 * trim_map tables. Values go through writeField, which replaces a whole field so that a shorter
 * value leaves nothing of a longer one behind. drawScreen has to run first, since the show
 * operations do not redraw labels or boxes. The shared state is entryCursor_: drawScreen and
 * showEntry set it, and each public operation ends in restoreCursor. No shown text is kept, so
 * after another drawScreen the caller must show its figures, record and messages again.
 */
#include "console/trim_screen.h"

#include <algorithm>
#include <vector>

#include "console/trim_screen_map.h"
#include "console/word_wrap.h"

namespace kova {

namespace map = trim_map;

namespace {

// A field's value starts after its label.
int valueColumn(const map::Field& field) {
  // For example, the counts field starts at column 8 and its label has 11 characters, so the value
  // starts at column 19 and its 24 columns end at 42.
  return field.at.column + static_cast<int>(field.label.size());
}

}  // namespace

void TrimScreen::writeAt(int row, int column, int colour, std::string_view text) {
  console_.setForeground(colour);
  console_.moveCursor(row, column);
  console_.writeText(text);
}

// The value blanked to its width, then written, cut to fit.
void TrimScreen::writeField(int row, int column, int width, int colour, std::string_view value) {
  // Blanking the full width first also sets the colour that the value below is written in.
  writeAt(row, column, colour, std::string(static_cast<std::size_t>(width), ' '));
  const std::string shown = map::fitted(value, width);
  // An empty value is how a field is cleared: the blanks are already written.
  if (shown.empty()) return;
  // Writing the blanks moved the cursor to the field's end, so it has to go back before the value
  // is written.
  console_.moveCursor(row, column);
  console_.writeText(shown);
}

// Also puts the foreground back to the entry line's colour, whatever the last field used.
void TrimScreen::restoreCursor() {
  console_.setForeground(map::kBoxColour);
  console_.moveCursor(entryCursor_.row, entryCursor_.column);
}

void TrimScreen::drawScreen(const TrimUnitBlock& unit) {
  console_.keyLabelsOff();
  console_.setForeground(map::kTitleColour);
  console_.clearScreen();
  writeAt(map::kTitle.at.row, map::kTitle.at.column, map::kTitleColour, map::kTitle.text);
  writeAt(map::kCredit.at.row, map::kCredit.at.column, map::kTitleColour, map::kCredit.text);

  // The start field gets an empty value because its text comes later, through showAtStart.
  const std::pair<const map::Field&, std::string_view> unitFields[] = {
      {map::kDeviceField, unit.device}, {map::kNominalField, unit.nominal},
      {map::kScaleField, unit.scale},   {map::kStartField, ""},
      {map::kGuardField, unit.guard},
  };
  for (const auto& [field, value] : unitFields) {
    writeAt(field.at.row, field.at.column, map::kUnitColour, field.label);
    writeField(field.at.row, valueColumn(field), field.width, map::kUnitColour, value);
  }

  // Labels alone are enough here: clearScreen has just emptied the value columns, and the show
  // operations fill them.
  for (const map::Field* field : {&map::kCountsField, &map::kHexField, &map::kPptField,
                                  &map::kHertzField, &map::kStoredField, &map::kStepField}) {
    writeAt(field->at.row, field->at.column, map::kLabelColour, field->label);
  }

  for (const map::MapText& item : map::kLegend) {
    writeAt(item.at.row, item.at.column, map::kLegendColour, item.text);
  }

  writeAt(map::kBoxHeader.at.row, map::kBoxHeader.at.column, map::kBoxColour, map::kBoxHeader.text);
  writeAt(map::kTopBorder.row, map::kBoxColumn, map::kBoxColour, map::boxRowText(map::kTopBorder));
  // Rows 18 to 21, between the borders on 17 and 22. kMiddleRow carries row 0, so the row comes
  // from the loop.
  for (int row = map::kFirstRecordRow; row < map::kFirstRecordRow + map::kRecordRows; ++row) {
    writeAt(row, map::kBoxColumn, map::kBoxColour, map::boxRowText(map::kMiddleRow));
  }
  writeAt(map::kBottomBorder.row, map::kBoxColumn, map::kBoxColour,
          map::boxRowText(map::kBottomBorder));
  // Set before restoreCursor, or the cursor would return to its place in an entry text that has
  // just been cleared.
  entryCursor_ = {map::kEntryAt.row, map::kEntryAt.column};
  restoreCursor();
}

void TrimScreen::showDevice(std::string_view text) {
  writeField(map::kDeviceField.at.row, valueColumn(map::kDeviceField), map::kDeviceField.width,
             map::kUnitColour, text);
  restoreCursor();
}

void TrimScreen::showAtStart(std::string_view text) {
  writeField(map::kStartField.at.row, valueColumn(map::kStartField), map::kStartField.width,
             map::kUnitColour, text);
  restoreCursor();
}

// Empty figures blank their fields, so an unknown offset does not leave the previous one standing.
void TrimScreen::showFigures(const OffsetFigures& figures) {
  const std::pair<const map::Field&, std::string_view> fields[] = {
      {map::kCountsField, figures.counts},
      {map::kHexField, figures.hex},
      {map::kPptField, figures.ppt},
      {map::kHertzField, figures.hertz},
  };
  for (const auto& [field, value] : fields) {
    writeField(field.at.row, valueColumn(field), field.width, map::kValueColour, value);
  }
  restoreCursor();
}

void TrimScreen::showStored(std::string_view text) {
  writeField(map::kStoredField.at.row, valueColumn(map::kStoredField), map::kStoredField.width,
             map::kValueColour, text);
  restoreCursor();
}

void TrimScreen::showStep(std::string_view text) {
  writeField(map::kStepField.at.row, valueColumn(map::kStepField), map::kStepField.width,
             map::kValueColour, text);
  restoreCursor();
}

void TrimScreen::showRecord(std::span<const RecordLine> lines) {
  struct Column {
    int column;
    int width;
  };
  // Each width runs to the start of the next column: 45 - 35 = 10 for the time, 13 for asked and
  // read back, and 79 + 1 - 71 = 9 for stored.
  constexpr Column kTime{map::kRecordTimeColumn, map::kRecordAskedColumn - map::kRecordTimeColumn};
  constexpr Column kAsked{map::kRecordAskedColumn,
                          map::kRecordReadColumn - map::kRecordAskedColumn};
  constexpr Column kRead{map::kRecordReadColumn, map::kRecordStoredColumn - map::kRecordReadColumn};
  constexpr Column kStored{map::kRecordStoredColumn,
                           map::kRecordEndColumn + 1 - map::kRecordStoredColumn};
  // Goes over all four rows however many lines are given; lines after the fourth are not shown.
  for (int index = 0; index < map::kRecordRows; ++index) {
    const int row = map::kFirstRecordRow + index;
    const auto at = static_cast<std::size_t>(index);
    const RecordLine blank;
    const RecordLine& line = at < lines.size() ? lines[at] : blank;
    const std::pair<Column, std::string_view> cells[] = {
        {kTime, line.time}, {kAsked, line.asked}, {kRead, line.readBack}, {kStored, line.stored}};
    for (const auto& [column, value] : cells) {
      // One column less than the cell keeps a gap between neighbours: a time takes columns 35 to
      // 43 at most, and 44 stays blank.
      writeField(row, column.column, column.width - 1, map::kBoxColour, value);
    }
  }
  restoreCursor();
}

void TrimScreen::showMessage(std::string_view text, bool question) {
  const std::vector<std::string> lines =
      wrapWords(text, static_cast<std::size_t>(map::kMessageWidth));
  const int colour = question ? map::kQuestionColour : map::kNoteColour;
  // Rewrites all the message rows each time, so a short message also clears the rest of a longer
  // one. Wrapped lines beyond the third are dropped without a mark.
  for (int index = 0; index < map::kMessageRows; ++index) {
    const auto at = static_cast<std::size_t>(index);
    writeField(map::kMessageAt.row + index, map::kMessageAt.column, map::kMessageWidth, colour,
               at < lines.size() ? withSpaces(lines[at]) : std::string());
  }
  restoreCursor();
}

void TrimScreen::showEnding(std::string_view text, std::string_view prompt) {
  const std::vector<std::string> lines =
      wrapWords(text, static_cast<std::size_t>(map::kMessageWidth));
  // A prompt takes row 25, which leaves the text rows 23 and 24.
  const int textRows = prompt.empty() ? map::kMessageRows : map::kMessageRows - 1;
  for (int index = 0; index < textRows; ++index) {
    const auto at = static_cast<std::size_t>(index);
    std::string line = at < lines.size() ? withSpaces(lines[at]) : std::string();
    // True only on the last text row, and only when wrapped lines remain after it.
    if (index + 1 == textRows && lines.size() > at + 1) {
      // The mark may push the line past the width, and fitted then cuts it again: 72 characters
      // become 76, then the first 70 and "..".
      line = map::fitted(line + " ...", map::kMessageWidth);  // the rest is on standard error
    }
    writeField(map::kMessageAt.row + index, map::kMessageAt.column, map::kMessageWidth,
               map::kNoteColour, line);
  }
  if (!prompt.empty()) {
    writeField(map::kMessageAt.row + textRows, map::kMessageAt.column, map::kMessageWidth,
               map::kQuestionColour, prompt);
  }
  restoreCursor();
}

void TrimScreen::showEntry(std::string_view text, std::size_t cursor) {
  // The entry does not scroll: the first 22 characters are what can be seen.
  const std::string_view shown = text.substr(0, static_cast<std::size_t>(map::kEntryWidth));
  writeField(map::kEntryAt.row, map::kEntryAt.column, map::kEntryWidth, map::kBoxColour, shown);
  // Held to the shown text: with 22 characters shown, a cursor of 30 lands at column 32, the last
  // one inside the box.
  const int offset = static_cast<int>(std::min(cursor, shown.size()));
  entryCursor_ = {map::kEntryAt.row, map::kEntryAt.column + offset};
  restoreCursor();
}

}  // namespace kova
