#pragma once

// The trim screen's flow: the start (the offset read), then keys one after
// another until the operator quits. Steps and typed values become a target;
// keys that arrive while an exchange is on the wire are merged into it, so
// one frame goes out per completed exchange, with the sum of the steps. The
// figures show what the unit read back, never what was asked for. Every
// exchange goes through the TrimUnit.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/trim_screen.h"
#include "controller/trim_unit.h"
#include "unit/binary_offset.h"

namespace kova {

struct TrimSetup {
  OffsetScale scale;
  bool force = false;                      // --force: no +-0.5 Hz guard
  bool promptAllowed = true;               // a failure at start waits for a key before the end
  std::function<std::string()> clockText;  // "15:04:05", for the record
};

enum class TrimEnd {
  kQuit,    // ESC or F2, after the question when there was one
  kNoUnit,  // the port or the unit failed at start
  kStop,    // a stop during the session (the device went away)
  kBreak,   // Ctrl-Break
};

class TrimLoop {
 public:
  // The step sizes F7 and F8 choose among, in counts; the start is 10.
  static constexpr std::array<std::int32_t, 4> kSteps{1, 10, 100, 1000};
  static constexpr std::size_t kStartStep = 1;
  // Characters the entry line takes.
  static constexpr std::size_t kEntryLimit = 22;

  TrimLoop(Console& console, TrimUnit& unit, TrimSetup setup);

  // Runs the screen to its end. A TerminationRequest from the console passes
  // through.
  TrimEnd run();

  // After run(): what the unit holds and what was stored, or why it ended,
  // as lines for standard error.
  std::string summary() const;

 private:
  enum class Question { kNone, kStore, kCalibration, kQuit };
  enum class Next { kGoOn, kEnd };

  TrimEnd session();
  TrimEnd failAtStart(const std::string& why);
  Next handleKey(const std::string& key);
  Next handleCode(int code);
  Next answer(const std::string& key);

  void step(int steps);
  void setTarget(std::int64_t target);
  void sendPending();
  void typed();
  void proposeCalibration(std::string_view measured);
  void askStore();
  bool store(std::int32_t offset);
  Next quit();
  void help();

  void redraw();
  void showFigures();
  void showRecord();
  void addRecord(RecordLine line);
  void showEntry();
  void message(std::string text, bool question = false);
  void bell();
  void editEntry(int code);

  Console& console_;
  TrimUnit& unit_;
  TrimSetup setup_;
  TrimScreen screen_;
  std::int64_t guard_;  // the largest |offset| a target may have

  std::string device_;                  // the port, as the unit block names it
  bool started_ = false;                // the offset was read at start
  std::int32_t start_ = 0;              // read at start
  std::optional<std::int32_t> ram_;     // read back last; none when the unit did not answer
  std::optional<std::int32_t> stored_;  // stored in this run, confirmed
  std::string storedAt_;
  std::int32_t lastAsked_ = 0;
  std::optional<std::int64_t> pending_;  // the target not yet sent
  std::size_t step_ = kStartStep;
  std::deque<RecordLine> record_;  // newest first, as many as the screen shows
  bool recordPending_ = false;     // the newest line is the target not yet read back
  std::string entry_;
  std::size_t cursor_ = 0;
  Question question_ = Question::kNone;
  std::int32_t proposal_ = 0;
  std::string message_;
  bool messageIsQuestion_ = false;
  std::string ending_;        // why the run ended, when not by a quit
  std::string startFailure_;  // the lines of a failure at start, for standard error
};

}  // namespace kova
