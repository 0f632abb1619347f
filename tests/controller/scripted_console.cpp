/*
 * Plays the keyboard and the screen for a flow under test. Output reaches the screen model first
 * and the log second, so a callback run by record sees the change already made. Scripted keys wait
 * in keys_ or pauseKeys_ until a poll or a pause hands them to press, which sorts them into a
 * trap, the break flag or queue_; the reads then take from the front of queue_. A raised break
 * flag takes effect at the next checkBreak or pause, not in pollKey.
 */
#include "scripted_console.h"

#include <cstdint>

#include "console/termination.h"
#include "stop/fatal_stop.h"

namespace kova::test {

namespace {
constexpr int kSigterm = 15;
}

void ScriptedConsole::type(std::string_view chars) {
  for (const char c : chars) script(charKey(c));
}

void ScriptedConsole::press(const KeyEvent& key) {
  // A function key that the traps do not intercept falls through and is queued like an ordinary
  // key.
  if (key.functionKey != 0 && traps_.intercept(key.functionKey)) return;
  if (key.ctrlBreak) {
    breakFlag_ = true;
    return;
  }
  queue_.push_back(key.code);
}

std::string ScriptedConsole::reportText() const {
  std::string text;
  for (const std::string& entry : log_) {
    if (entry.starts_with("report ")) text += entry.substr(7);
  }
  return text;
}

void ScriptedConsole::record(std::string what) {
  log_.push_back(std::move(what));
  if (onCall) onCall(log_.back());
}

void ScriptedConsole::clearScreen() {
  screen_.clearScreen();
  record("clear");
}

void ScriptedConsole::setForeground(int colour) {
  screen_.setForeground(colour);
  record("fg " + std::to_string(colour));
}

void ScriptedConsole::moveCursor(int row, int column) {
  screen_.moveCursor(row, column);
  record("move " + std::to_string(row) + " " + std::to_string(column));
}

void ScriptedConsole::writeText(std::string_view text) {
  screen_.writeText(text);
  record("text " + std::string(text));
}

void ScriptedConsole::writeTextLine(std::string_view text) {
  screen_.writeTextLine(text);
  record("line " + std::string(text));
}

void ScriptedConsole::keyLabelsOff() {
  screen_.keyLabelsOff();
  record("labelsOff");
}

std::string ScriptedConsole::pollKey() {
  // One scripted key is pressed per poll even when earlier keys still wait in queue_; the new one
  // joins behind them. A trapped key or Ctrl-Break queues nothing, so that poll may return an
  // empty string.
  if (!keys_.empty()) {
    const Scripted next = keys_.front();
    keys_.pop_front();
    if (next.terminate) throw TerminationRequest{kSigterm};
    press(next.key);
  } else if (queue_.empty()) {
    throw ScriptEnded{};
  }
  if (queue_.empty()) return "";
  std::string key = queue_.front();
  queue_.pop_front();
  return key;
}

// The pause's line input, without editing: keys are shown as glyphs until
// Enter; Ctrl-Break or Ctrl-C ends the program with the break stop.
std::string ScriptedConsole::readLine(std::string_view prompt) {
  screen_.writeText(prompt);
  record("read " + std::string(prompt));
  std::string line;
  for (;;) {
    if (queue_.empty()) {
      if (pauseKeys_.empty()) {
        press(kEnter);
      } else {
        press(pauseKeys_.front());
        pauseKeys_.pop_front();
      }
    }
    // Tested before the queue, so a break wins over keys already waiting, and cleared first so
    // that one press stops only once.
    if (breakFlag_) {
      breakFlag_ = false;
      breakStop();
    }
    if (queue_.empty()) continue;
    const std::string key = queue_.front();
    queue_.pop_front();
    if (key == "\r") return line;
    if (key == "\x03") breakStop();
    line += key.back();
    screen_.writeGlyph(static_cast<std::uint8_t>(key.back()));
  }
}

void ScriptedConsole::bindTrap(int key) {
  traps_.bindTrap(key);
  record("bind " + std::to_string(key));
}

void ScriptedConsole::enableTrap(int key) {
  traps_.enableTrap(key);
  record("enable " + std::to_string(key));
}

int ScriptedConsole::pollTrap() {
  const int key = traps_.pollTrap();
  // Idle polls are left out, so the log shows only traps that fired.
  if (key != 0) record("trap " + std::to_string(key));
  return key;
}

void ScriptedConsole::checkBreak() {
  if (!breakFlag_) return;
  breakFlag_ = false;
  record("break");
  breakStop();
}

void ScriptedConsole::writeReport(std::string_view text) {
  for (const char c : text) screen_.writeReportChar(static_cast<std::uint8_t>(c));
  record("report " + std::string(text));
}

void ScriptedConsole::discardTypeAhead() {
  // Keys still in the scripts have not been pressed yet and survive this.
  queue_.clear();
  record("discard");
}

void ScriptedConsole::waitForKey() {
  record("waitKey");
}

std::string rowText(const ScreenModel& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(screen.cell(row, column).ch);
  }
  return text;
}

}  // namespace kova::test
