#pragma once

// A console for driving the program flow: output goes into a real
// ScreenModel and into a log of calls, the traps are the real KeyTraps, and
// the keyboard is a script. Each pollKey presses the next scripted key, so
// keys arrive one per poll, as typed; each pause (readLine) presses keys from
// its own script and, when that runs out, Enter.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/key_event.h"
#include "console/key_traps.h"
#include "console/screen_model.h"

namespace kova::test {

// Thrown by pollKey when the script has no key left: the flow would poll for ever.
struct ScriptEnded {};

// F1-F10: NUL and scan code 59-68.
inline KeyEvent functionKey(int number) {
  return scanKey(58 + number, number);
}
inline const KeyEvent kF1 = functionKey(1);
inline const KeyEvent kF2 = functionKey(2);
inline const KeyEvent kCtrlBreak{"", 0, true};
inline const KeyEvent kEnter = charKey('\r');
inline const KeyEvent kEsc = charKey('\x1b');

class ScriptedConsole final : public Console {
 public:
  // Keys for pollKey, one per poll.
  void type(std::string_view chars);
  void script(const KeyEvent& key) { keys_.push_back(Scripted{key, false}); }
  // A SIGTERM arriving at that point of the script: pollKey throws TerminationRequest.
  void scriptTermination() { keys_.push_back(Scripted{{}, true}); }
  // Keys pressed at the next pauses, before the Enter each pause gets by default.
  void scriptAtPause(const KeyEvent& key) { pauseKeys_.push_back(key); }

  // Presses a key now: a trapped function key goes to its trap, Ctrl-Break
  // sets the break flag, any other key joins the key queue.
  void press(const KeyEvent& key);

  // Runs after each logged call with its log text (tests press keys or look
  // at other state there).
  std::function<void(const std::string&)> onCall;

  const ScreenModel& screen() const { return screen_; }
  const std::vector<std::string>& log() const { return log_; }
  std::string reportText() const;  // everything writeReport got, in order

  void clearScreen() override;
  void setForeground(int colour) override;
  void moveCursor(int row, int column) override;
  void writeText(std::string_view text) override;
  void writeTextLine(std::string_view text) override;
  void keyLabelsOff() override;

  std::string pollKey() override;
  std::string readLine(std::string_view prompt) override;

  void bindTrap(int key) override;
  void enableTrap(int key) override;
  int pollTrap() override;
  void checkBreak() override;

  void writeReport(std::string_view text) override;
  void discardTypeAhead() override;
  void waitForKey() override;

 private:
  struct Scripted {
    KeyEvent key;
    bool terminate;
  };
  void record(std::string what);

  ScreenModel screen_;
  KeyTraps traps_;
  std::deque<Scripted> keys_;
  std::deque<KeyEvent> pauseKeys_;
  std::deque<std::string> queue_;  // keys pressed and not yet taken
  bool breakFlag_ = false;
  std::vector<std::string> log_;
};

// Log entries: "clear", "fg N", "move R C", "text T", "line T", "labelsOff",
// "read P", "bind N", "enable N", "trap N" (a pollTrap that reported N),
// "break" (checkBreak stopping), "report T", "discard", "waitKey".

// The characters of columns first..last of a row.
std::string rowText(const ScreenModel& screen, int row, int first = 1, int last = kColumns);

}  // namespace kova::test
