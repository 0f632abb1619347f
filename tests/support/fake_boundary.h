#pragma once

// A step boundary for driving the screens without the program flow: it marks
// each boundary in the ScriptedConsole's log, so a test sees where the
// boundaries fall between the console calls, and it can divert the flow at
// its Nth call, as a trapped key would.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "console/step_boundary.h"
#include "support/scripted_console.h"

namespace kova::test {

class FakeBoundary final : public StepBoundary {
 public:
  explicit FakeBoundary(ScriptedConsole& console) : console_(console) {}
  void divertAt(int call) { divertAt_ = call; }
  int calls() const { return calls_; }

  // False from the call it was told to divert at on, as a trapped key makes it.
  bool atStepBoundary() override {
    console_.noteBoundary();
    ++calls_;
    return divertAt_ == 0 || calls_ < divertAt_;
  }

 private:
  ScriptedConsole& console_;
  int calls_ = 0;
  int divertAt_ = 0;  // 0: never
};

inline bool isBoundary(const std::string& entry) {
  return entry == kBoundaryEntry;
}

// The console calls of a log, boundaries left out.
inline std::vector<std::string> withoutBoundaries(const std::vector<std::string>& log) {
  std::vector<std::string> calls;
  for (const std::string& entry : log) {
    if (!isBoundary(entry)) calls.push_back(entry);
  }
  return calls;
}

// Index of each console call that is not directly after a boundary.
inline std::vector<std::size_t> callsWithoutBoundary(const std::vector<std::string>& log) {
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (!isBoundary(log[i]) && (i == 0 || !isBoundary(log[i - 1]))) missing.push_back(i);
  }
  return missing;
}

// Console calls made before the Nth boundary (1-based) of a full run.
inline std::size_t callsBeforeBoundary(const std::vector<std::string>& log, int n) {
  std::size_t calls = 0;
  int boundaries = 0;
  for (const std::string& entry : log) {
    if (isBoundary(entry)) {
      if (++boundaries == n) return calls;
    } else {
      ++calls;
    }
  }
  return calls;
}

// Runs `draw(console, boundary)`, which returns what the drawing returned,
// once through, then once for each boundary N it passed with the flow diverted there, as a trapped
// key would: the diverted run must have made exactly the console calls that came before boundary N
// and nothing after it.
template <typename Draw>
void expectEveryBoundaryStopsTheDrawing(Draw draw) {
  ScriptedConsole console;
  FakeBoundary boundary(console);
  EXPECT_TRUE(draw(console, boundary));
  const std::vector<std::string> full = console.log();
  ASSERT_GT(boundary.calls(), 0);
  for (int n = 1; n <= boundary.calls(); ++n) {
    ScriptedConsole diverted;
    FakeBoundary divertedBoundary(diverted);
    divertedBoundary.divertAt(n);
    EXPECT_FALSE(draw(diverted, divertedBoundary)) << n;
    EXPECT_EQ(withoutBoundaries(diverted.log()).size(), callsBeforeBoundary(full, n)) << n;
    EXPECT_TRUE(!diverted.log().empty() && isBoundary(diverted.log().back())) << n;
  }
}

}  // namespace kova::test
