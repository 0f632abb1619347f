#pragma once

// Fakes for drawing the screens: a console that draws into a real
// ScreenModel and logs every call with the cursor position before it, and a
// step boundary that logs into the same list and can divert the flow at its
// Nth call, as a trapped key would.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "console/step_boundary.h"

namespace kova::fakes {

struct Event {
  std::string what;  // "B", "clear", "fg N", "move R C", "text T", "line T", "read T", ...
  int row = 0;       // cursor before the call
  int column = 0;
  bool isBoundary() const { return what == "B"; }
};

using EventLog = std::vector<Event>;

// Thrown by FakeBoundary at the call it was told to divert at.
struct Diverted {};

class FakeBoundary final : public StepBoundary {
 public:
  explicit FakeBoundary(EventLog& log) : log_(log) {}
  void divertAt(int call) { divertAt_ = call; }
  int calls() const { return calls_; }

  void atStepBoundary() override {
    log_.push_back({"B"});
    if (++calls_ == divertAt_) throw Diverted{};
  }

 private:
  EventLog& log_;
  int calls_ = 0;
  int divertAt_ = 0;  // 0: never
};

class FakeConsole final : public Console {
 public:
  FakeConsole(ScreenModel& screen, EventLog& log) : screen_(screen), log_(log) {}

  // Lines the pauses get, oldest first; "" once they run out.
  void scriptReply(std::string reply) { replies_.push_back(std::move(reply)); }
  // The screen as it was at each readLine, prompt written.
  const std::vector<ScreenModel>& screensAtReadLine() const { return atReadLine_; }

  void clearScreen() override {
    record("clear");
    screen_.clearScreen();
  }
  void setForeground(int colour) override {
    record("fg " + std::to_string(colour));
    screen_.setForeground(colour);
  }
  void moveCursor(int row, int column) override {
    record("move " + std::to_string(row) + " " + std::to_string(column));
    screen_.moveCursor(row, column);
  }
  void writeText(std::string_view text) override {
    record("text " + std::string(text));
    screen_.writeText(text);
  }
  void writeTextLine(std::string_view text) override {
    record("line " + std::string(text));
    screen_.writeTextLine(text);
  }
  void keyLabelsOff() override {
    record("keyLabelsOff");
    screen_.keyLabelsOff();
  }
  std::string pollKey() override {
    record("pollKey");
    return "";
  }
  std::string readLine(std::string_view prompt) override {
    record("read " + std::string(prompt));
    screen_.writeText(prompt);
    atReadLine_.push_back(screen_);
    if (replies_.empty()) return "";
    std::string reply = replies_.front();
    replies_.pop_front();
    return reply;
  }
  void bindTrap(int key) override { record("bindTrap " + std::to_string(key)); }
  void enableTrap(int key) override { record("enableTrap " + std::to_string(key)); }
  int pollTrap() override {
    record("pollTrap");
    return 0;
  }
  void checkBreak() override { record("checkBreak"); }
  void writeReport(std::string_view text) override {
    record("report " + std::string(text));
    for (const char c : text) screen_.writeReportChar(static_cast<std::uint8_t>(c));
  }
  void discardTypeAhead() override { record("discardTypeAhead"); }
  void waitForKey() override { record("waitForKey"); }

 private:
  void record(std::string what) {
    log_.push_back({std::move(what), screen_.cursorRow(), screen_.cursorColumn()});
  }

  ScreenModel& screen_;
  EventLog& log_;
  std::deque<std::string> replies_;
  std::vector<ScreenModel> atReadLine_;
};

// The characters of columns first..last of a row.
inline std::string rowText(const ScreenModel& screen, int row, int first = 1, int last = kColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(screen.cell(row, column).ch);
  }
  return text;
}

inline std::vector<std::string> withoutBoundaries(const EventLog& log) {
  std::vector<std::string> calls;
  for (const Event& event : log) {
    if (!event.isBoundary()) calls.push_back(event.what);
  }
  return calls;
}

// Index of each console call that is not directly after a boundary.
inline std::vector<std::size_t> callsWithoutBoundary(const EventLog& log) {
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (!log[i].isBoundary() && (i == 0 || !log[i - 1].isBoundary())) missing.push_back(i);
  }
  return missing;
}

// Console calls made before the Nth boundary (1-based) of a full run.
inline std::size_t callsBeforeBoundary(const EventLog& log, int n) {
  std::size_t calls = 0;
  int boundaries = 0;
  for (const Event& event : log) {
    if (event.isBoundary()) {
      if (++boundaries == n) return calls;
    } else {
      ++calls;
    }
  }
  return calls;
}

}  // namespace kova::fakes
