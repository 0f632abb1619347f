#pragma once

// A console for driving the screens and the program flow: output goes into a
// real ScreenModel and into a log of calls, the traps are the real KeyTraps,
// and the keyboard is a script. Each pollKey presses the next scripted key,
// so keys arrive one per poll, as typed; each pause (readLine) presses keys
// from its own script and, when that runs out, Enter.
//
// Log entries: "clear", "fg N", "move R C", "text T", "line T", "labelsOff",
// "read P", "show", "cursor on",
// "cursor off", "bind N", "enable N", "trap N" (a pollTrap that reported N),
// "break" (checkBreak stopping), "report T", "discard", "waitKey", and
// kBoundaryEntry where a FakeBoundary marked a step boundary. Each entry
// keeps where the cursor stood before the call.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/key_event.h"
#include "console/key_traps.h"
#include "console/screen_model.h"

namespace kova::test {

inline constexpr std::string_view kBoundaryEntry = "B";

// Thrown by pollKey when the script has no key left: the flow would poll for ever.
struct ScriptEnded {};

struct CursorPlace {
  int row;
  int column;
};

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

  // Runs after each logged console call with its log text (tests press keys
  // or look at other state there).
  std::function<void(const std::string&)> onCall;

  // Appends a step boundary to the log.
  void noteBoundary();

  ScreenModel& screen() { return screen_; }
  const ScreenModel& screen() const { return screen_; }
  const std::vector<std::string>& log() const { return log_; }
  // Where the cursor stood before the call of log entry `index`.
  CursorPlace cursorBefore(std::size_t index) const { return cursors_.at(index); }
  // The screen at each pause, once its prompt was written.
  const std::vector<ScreenModel>& screensAtPauses() const { return atPauses_; }
  std::string reportText() const;  // everything writeReport got, in order

  // Screen output goes into the model as the console would draw it.
  void clearScreen() override {
    logged("clear", [&] { screen_.clearScreen(); });
  }
  void setForeground(int colour) override {
    logged("fg " + std::to_string(colour), [&] { screen_.setForeground(colour); });
  }
  void moveCursor(int row, int column) override {
    logged("move " + std::to_string(row) + " " + std::to_string(column),
           [&] { screen_.moveCursor(row, column); });
  }
  void writeText(std::string_view text) override {
    logged("text " + std::string(text), [&] { screen_.writeText(text); });
  }
  void writeTextLine(std::string_view text) override {
    logged("line " + std::string(text), [&] { screen_.writeTextLine(text); });
  }
  void keyLabelsOff() override {
    logged("labelsOff", [&] { screen_.keyLabelsOff(); });
  }

  // Keys come from the scripts (see above).
  std::string pollKey() override;
  // Keys pressed and not yet taken; scripted keys arrive only by pollKey.
  bool keyWaiting() override { return !queue_.empty(); }
  std::string readLine(std::string_view prompt) override;

  // The traps are the real ones; a pollTrap is logged only when it reports.
  void bindTrap(int key) override {
    logged("bind " + std::to_string(key), [&] { traps_.bindTrap(key); });
  }
  void enableTrap(int key) override {
    logged("enable " + std::to_string(key), [&] { traps_.enableTrap(key); });
  }
  int pollTrap() override;
  void checkBreak() override;

  void showNow() override {
    logged("show", [] {});
  }
  void showTextCursor(bool shown) override {
    logged(shown ? "cursor on" : "cursor off", [] {});
  }

  // The report goes into the model's cells at the cursor.
  void writeReport(std::string_view text) override;
  void discardTypeAhead() override {
    logged("discard", [&] { queue_.clear(); });
  }
  void waitForKey() override {
    logged("waitKey", [] {});
  }

 private:
  struct Scripted {
    KeyEvent key;
    bool terminate;
  };
  CursorPlace cursor() const { return {screen_.cursorRow(), screen_.cursorColumn()}; }
  void record(std::string what, CursorPlace before);
  // Runs `call` and logs it with the cursor as it was before.
  template <typename Call>
  void logged(std::string what, Call&& call) {
    const CursorPlace before = cursor();
    call();
    record(std::move(what), before);
  }

  ScreenModel screen_;
  KeyTraps traps_;
  std::deque<Scripted> keys_;
  std::deque<KeyEvent> pauseKeys_;
  std::deque<std::string> queue_;  // keys pressed and not yet taken
  bool breakFlag_ = false;
  std::vector<std::string> log_;
  std::vector<CursorPlace> cursors_;
  std::vector<ScreenModel> atPauses_;
};

}  // namespace kova::test
