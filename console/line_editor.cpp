#include "console/line_editor.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/scan_codes.h"
#include "stop/fatal_stop.h"

namespace kova {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t kMaxLength = 255;
constexpr std::size_t kTabStop = 8;

enum class Edit {
  kType,
  kEnter,
  kBackspace,
  kDelete,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kWordLeft,
  kWordRight,
  kDeleteToEnd,
  kErase,
  kTab,
  kToggleInsert,
  kToggleLabels,
  kBreak,
  kIgnore,  // no effect, no bell
  kRefuse,  // no effect, the bell
};

struct EditKey {
  std::string_view code;  // as pollKey gives it
  Edit edit;
};

struct ScanEditKey {
  int scanCode;  // of a key without a character, after pollKey's "\0"
  Edit edit;
};

// The editing keys. Characters 32-255 are typed; F3-F12 with any modifier are
// ignored; every key not listed is refused with the bell.
constexpr EditKey kEditKeys[] = {
    // Control codes typed into the line like characters.
    {"\x01"sv, Edit::kType},          // Ctrl-A
    {"\x04"sv, Edit::kType},          // Ctrl-D
    {"\x0f"sv, Edit::kType},          // Ctrl-O
    {"\x10"sv, Edit::kType},          // Ctrl-P
    {"\x11"sv, Edit::kType},          // Ctrl-Q
    {"\x13"sv, Edit::kType},          // Ctrl-S
    {"\x16"sv, Edit::kType},          // Ctrl-V
    {"\x17"sv, Edit::kType},          // Ctrl-W
    {"\x18"sv, Edit::kType},          // Ctrl-X
    {"\x19"sv, Edit::kType},          // Ctrl-Y
    {"\x1a"sv, Edit::kType},          // Ctrl-Z
    {"\r"sv, Edit::kEnter},           // Enter
    {"\b"sv, Edit::kBackspace},       // Backspace
    {"\x1d"sv, Edit::kLeft},          // Ctrl-]
    {"\x1c"sv, Edit::kRight},         // Ctrl-backslash
    {"\x0b"sv, Edit::kHome},          // Ctrl-K
    {"\x0e"sv, Edit::kEnd},           // Ctrl-N
    {"\x02"sv, Edit::kWordLeft},      // Ctrl-B
    {"\x06"sv, Edit::kWordRight},     // Ctrl-F
    {"\x05"sv, Edit::kDeleteToEnd},   // Ctrl-E
    {"\x1b"sv, Edit::kErase},         // Esc
    {"\x15"sv, Edit::kErase},         // Ctrl-U
    {"\t"sv, Edit::kTab},             // Tab
    {"\x12"sv, Edit::kToggleInsert},  // Ctrl-R
    {"\x14"sv, Edit::kToggleLabels},  // Ctrl-T
    {"\x03"sv, Edit::kBreak},         // Ctrl-C
    {"\n"sv, Edit::kIgnore},          // Ctrl-Enter
};

// The editing keys without a character, by their scan codes.
constexpr ScanEditKey kScanEditKeys[] = {
    {scan_code::kDel, Edit::kDelete},
    {scan_code::kLeft, Edit::kLeft},
    {scan_code::kRight, Edit::kRight},
    {scan_code::kHome, Edit::kHome},
    {scan_code::kEnd, Edit::kEnd},
    {scan_code::kCtrlLeft, Edit::kWordLeft},
    {scan_code::kCtrlRight, Edit::kWordRight},
    {scan_code::kCtrlEnd, Edit::kDeleteToEnd},
    {scan_code::kIns, Edit::kToggleInsert},
};

Edit editFor(const KeyEvent& key) {
  if (key.ctrlBreak) return Edit::kBreak;
  for (const EditKey& row : kEditKeys) {
    if (row.code == key.code) return row.edit;
  }
  if (key.code.size() == 2 && key.code[0] == '\0') {
    for (const ScanEditKey& row : kScanEditKeys) {
      if (row.scanCode == static_cast<unsigned char>(key.code[1])) return row.edit;
    }
  }
  if (key.functionKey >= 3) return Edit::kIgnore;
  if (key.code.size() == 1 && static_cast<unsigned char>(key.code[0]) >= 0x20) return Edit::kType;
  return Edit::kRefuse;
}

bool isWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The one-field rule: the field, or nothing when the line must be typed again.
std::optional<std::string> singleField(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  line.remove_prefix(first);
  if (line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return std::string(line.substr(1));
    if (line.find_first_not_of(' ', close + 1) != std::string_view::npos) return std::nullopt;
    return std::string(line.substr(1, close - 1));
  }
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(line.substr(0, line.find_last_not_of(' ') + 1));
}

// One editing pass: the line from the cursor on, until Enter.
class LineEditor {
 public:
  LineEditor(ScreenModel& screen, LineInputHost& host)
      : screen_(screen), host_(host), start_{screen.cursorRow(), screen.cursorColumn()} {}

  std::string edit();

 private:
  struct Position {
    int row;
    int column;  // 81: the pending-wrap position after column 80
  };

  void apply(Edit edit, const KeyEvent& key);
  void type(char ch);
  void typeTab();
  void typeAt(char ch);
  void erase(std::size_t from, std::size_t count);
  void wordLeft();
  void wordRight();
  [[noreturn]] void breakLine();

  void put(std::size_t index, char ch);
  void redraw(std::size_t from, std::size_t oldLength);
  Position nextCell(std::size_t index) const;
  Position cursorCell(std::size_t index) const;
  void placeCursor();
  void shiftForScroll();

  ScreenModel& screen_;
  LineInputHost& host_;
  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  Position start_;
  // The cell of every line position shown so far. The layout is fixed once
  // made: writing again over a wrap must not make a second line end.
  std::vector<Position> cells_;
};

std::string LineEditor::edit() {
  host_.showCursor(insert_);
  for (;;) {
    const KeyEvent key = host_.nextKey();
    const Edit e = editFor(key);
    if (e == Edit::kEnter) break;
    apply(e, key);
  }
  host_.hideCursor();
  return line_;
}

void LineEditor::apply(Edit edit, const KeyEvent& key) {
  switch (edit) {
    case Edit::kType:
      type(key.code[0]);
      break;
    case Edit::kBackspace:
      if (cursor_ > 0) {
        --cursor_;
        erase(cursor_, 1);
      } else {
        erase(0, 1);  // at the start: the character under the cursor
      }
      break;
    case Edit::kDelete:
      erase(cursor_, 1);
      break;
    case Edit::kLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case Edit::kRight:
      if (cursor_ < line_.size()) {
        ++cursor_;
      } else {
        type(' ');
      }
      break;
    case Edit::kHome:
      cursor_ = 0;
      break;
    case Edit::kEnd:
      cursor_ = line_.size();
      break;
    case Edit::kWordLeft:
      wordLeft();
      break;
    case Edit::kWordRight:
      wordRight();
      break;
    case Edit::kDeleteToEnd:
      erase(cursor_, line_.size() - cursor_);
      break;
    case Edit::kErase:
      cursor_ = 0;
      erase(0, line_.size());
      break;
    case Edit::kTab:
      typeTab();
      break;
    case Edit::kToggleInsert:
      insert_ = !insert_;
      host_.showCursor(insert_);
      break;
    case Edit::kToggleLabels:
      if (screen_.labelLineOn()) {
        screen_.keyLabelsOff();
      } else {
        screen_.keyLabelsOn();
      }
      break;
    case Edit::kBreak:
      breakLine();  // does not return
    case Edit::kRefuse:
      screen_.ringBell();
      break;
    case Edit::kEnter:
    case Edit::kIgnore:
      break;
  }
  placeCursor();
}

// A character at the cursor; refused with the bell when the line would grow
// past its limit.
void LineEditor::type(char ch) {
  const bool grows = insert_ || cursor_ == line_.size();
  if (grows && line_.size() == kMaxLength) {
    screen_.ringBell();
    return;
  }
  typeAt(ch);
}

// Spaces up to the next multiple of 8 in the line, all or none.
void LineEditor::typeTab() {
  const std::size_t spaces = kTabStop - cursor_ % kTabStop;
  const std::size_t end = cursor_ + spaces;
  const std::size_t growth = insert_ ? spaces : (end > line_.size() ? end - line_.size() : 0);
  if (line_.size() + growth > kMaxLength) {
    screen_.ringBell();
    return;
  }
  for (std::size_t i = 0; i < spaces; ++i) typeAt(' ');
}

void LineEditor::typeAt(char ch) {
  const std::size_t oldLength = line_.size();
  if (insert_ || cursor_ == line_.size()) {
    line_.insert(cursor_, 1, ch);
  } else {
    line_[cursor_] = ch;
  }
  ++cursor_;
  redraw(cursor_ - 1, oldLength);
}

void LineEditor::erase(std::size_t from, std::size_t count) {
  if (from >= line_.size() || count == 0) return;
  const std::size_t oldLength = line_.size();
  line_.erase(from, count);
  redraw(from, oldLength);
}

// To the start of the word before the cursor (a word is a run of letters and digits).
void LineEditor::wordLeft() {
  while (cursor_ > 0 && !isWordChar(line_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && isWordChar(line_[cursor_ - 1])) --cursor_;
}

// To the start of the next word, or to the end of the line.
void LineEditor::wordRight() {
  while (cursor_ < line_.size() && isWordChar(line_[cursor_])) ++cursor_;
  while (cursor_ < line_.size() && !isWordChar(line_[cursor_])) ++cursor_;
}

// Ctrl-C, Ctrl-Break: "*Break*" goes right after the typed text.
void LineEditor::breakLine() {
  const Position end = cursorCell(line_.size());
  screen_.setCursor(end.row, end.column);
  host_.hideCursor();
  breakStop();
}

// Shows `ch` at line position `index`: in its cell if it has one, else in the
// next cell after the last, wrapping and scrolling as written text does.
void LineEditor::put(std::size_t index, char ch) {
  const auto glyph = static_cast<std::uint8_t>(ch);
  if (index < cells_.size()) {
    screen_.setCursor(cells_[index].row, cells_[index].column);
    screen_.writeGlyph(glyph);
    return;
  }
  const Position next = nextCell(index);
  screen_.setCursor(next.row, next.column);
  if (next.column > kColumns && next.row >= kScrollRows) shiftForScroll();
  screen_.writeGlyph(glyph);
  cells_.push_back({screen_.cursorRow(), screen_.cursorColumn() - 1});
}

// Rows 1-24 are about to scroll up by one: what the line has there moves with them.
void LineEditor::shiftForScroll() {
  for (Position& cell : cells_) {
    if (cell.row <= kScrollRows) --cell.row;
  }
  if (start_.row <= kScrollRows) --start_.row;
}

// Writes the line from `from` on and blanks what is left of a longer one.
void LineEditor::redraw(std::size_t from, std::size_t oldLength) {
  for (std::size_t i = from; i < line_.size(); ++i) put(i, line_[i]);
  for (std::size_t i = std::max(from, line_.size()); i < oldLength; ++i) put(i, ' ');
}

// The cell that follows line position index - 1 (the start for index 0); 81
// is the pending-wrap column after column 80.
LineEditor::Position LineEditor::nextCell(std::size_t index) const {
  if (index == 0) return start_;
  const Position& last = cells_[index - 1];
  return {last.row, last.column + 1};
}

// Where the cursor stands before line position `index`: its cell, or just
// after the last character at the end of the line.
LineEditor::Position LineEditor::cursorCell(std::size_t index) const {
  return index < line_.size() ? cells_[index] : nextCell(index);
}

void LineEditor::placeCursor() {
  const Position at = cursorCell(cursor_);
  screen_.setCursor(at.row, at.column);
}

}  // namespace

std::string readLine(ScreenModel& screen, LineInputHost& host, std::string_view prompt) {
  for (;;) {
    screen.writeText(prompt);
    const std::string line = LineEditor(screen, host).edit();
    if (std::optional<std::string> field = singleField(line)) return *field;
    screen.lineEnd();
    screen.writeText("Redo from start");
    screen.lineEnd();
  }
}

}  // namespace kova
