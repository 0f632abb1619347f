/*
 * Plays a keyboard script against a real screen model and real traps, logging calls as it goes.
 * Polls and pauses feed keys through press, which sends a key to a trap, to the break flag or to
 * queue_; pollKey and readLine then take from queue_. log_ and cursors_ grow in step, so one index
 * serves both.
 */
#include "support/scripted_console.h"

#include <cstdint>

#include "console/termination.h"
#include "stop/fatal_stop.h"
#include "support/pc_keys.h"

namespace kova::test {

namespace {
constexpr int kSigterm = 15;
}

void ScriptedConsole::type(std::string_view chars) {
  for (const char c : chars) script(charKey(c));
}

void ScriptedConsole::press(const KeyEvent& key) {
  if (key.functionKey != 0 && traps_.intercept(key.functionKey)) return;
  if (key.ctrlBreak) {
    breakFlag_ = true;
    return;
  }
  queue_.push_back(key.code);
}

void ScriptedConsole::noteBoundary() {
  log_.emplace_back(kBoundaryEntry);
  cursors_.push_back(cursor());
}

std::string ScriptedConsole::reportText() const {
  std::string text;
  for (const std::string& entry : log_) {
    if (entry.starts_with("report ")) text += entry.substr(7);
  }
  return text;
}

void ScriptedConsole::record(std::string what, CursorPlace before) {
  log_.push_back(std::move(what));
  cursors_.push_back(before);
  if (onCall) onCall(log_.back());
}

std::string ScriptedConsole::pollKey() {
  if (!keys_.empty()) {
    const Scripted next = keys_.front();
    keys_.pop_front();
    if (next.terminate) throw TerminationRequest{kSigterm};
    press(next.key);
  } else if (queue_.empty()) {
    throw ScriptEnded{};
  }
  // Empty when the press went to a trap or set the break flag, so the caller sees a poll without a
  // key.
  if (queue_.empty()) return "";
  std::string key = queue_.front();
  queue_.pop_front();
  return key;
}

// The pause's line input, without editing: keys are shown as glyphs until
// Enter; Ctrl-Break or Ctrl-C ends the program with the break stop.
std::string ScriptedConsole::readLine(std::string_view prompt) {
  const CursorPlace before = cursor();
  screen_.writeText(prompt);
  // Copied before onCall runs and before typed keys are echoed, so the picture holds the prompt
  // but no answer.
  atPauses_.push_back(screen_);
  record("read " + std::string(prompt), before);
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
    // Looked at before queue_, so a break ends the pause even when keys are waiting.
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

int ScriptedConsole::pollTrap() {
  const int key = traps_.pollTrap();
  if (key != 0) record("trap " + std::to_string(key), cursor());
  return key;
}

void ScriptedConsole::checkBreak() {
  if (!breakFlag_) return;
  // Cleared and logged first, because breakStop leaves by throwing and a flag left set would stop
  // the next check too.
  breakFlag_ = false;
  record("break", cursor());
  breakStop();
}

void ScriptedConsole::writeReport(std::string_view text) {
  logged("report " + std::string(text), [&] {
    for (const char c : text) screen_.writeReportChar(static_cast<std::uint8_t>(c));
  });
}

}  // namespace kova::test
