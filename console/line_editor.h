#pragma once

// The prompted line input (readLine): overwrite and insert editing of up to
// 255 characters on the screen model, the one-field rule with "Redo from
// start", and Ctrl-C / Ctrl-Break ending the program.

#include <string>
#include <string_view>

#include "console/key_event.h"
#include "console/screen_model.h"

namespace kova {

// What the line input needs from the console around it.
class LineInputHost {
 public:
  virtual ~LineInputHost() = default;
  // The next keystroke for the line, waiting as long as it takes. Keys taken
  // by a trap never come here. A Ctrl-Break taken in before or during the
  // wait comes as a KeyEvent with ctrlBreak set (the host clears its flag).
  virtual KeyEvent nextKey() = 0;
  // The cursor shown as an underline (overwrite) or a lower half block (insert).
  virtual void showCursor(bool insertMode) = 0;
  virtual void hideCursor() = 0;
};

// Returns the field of the line. On Ctrl-C or Ctrl-Break it leaves the cursor
// just after the typed text and calls breakStop().
std::string readLine(ScreenModel& screen, LineInputHost& host, std::string_view prompt);

}  // namespace kova
