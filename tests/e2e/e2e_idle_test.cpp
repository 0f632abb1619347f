// A quiet program sleeps: at its main screen, with nothing typed, it makes no
// system call at all, in the full-screen program and under --simulate, whose
// simulated unit has a thread of its own. Any wake-up of any thread counts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "argument_script.h"
#include "e2e_fixture.h"
#include "process_stats.h"

namespace kova::e2e {
namespace {

class Idle : public EndToEndFixture {
 protected:
  // Context switches of every thread over a second of quiet; the terminal
  // is read meanwhile, which does not wake the program.
  long switchesOverASecond() {
    session_->pump(300);  // the first drawing and its echo settle
    const long before = contextSwitches(session_->pid());
    session_->pump(1000);
    const long after = contextSwitches(session_->pid());
    EXPECT_GE(before, 0);
    return after - before;
  }
};

TEST_F(Idle, MainScreenMakesNoSystemCallForASecond) {
  startMain();
  EXPECT_EQ(switchesOverASecond(), 0);
  // Still awake to keys: an entry goes out at once.
  enter("10000000\r", "F=32F0AA49");
  EXPECT_EQ(switchesOverASecond(), 0) << "quiet again after an entry";
}

TEST_F(Idle, SimulatedUnitSleepsToo) {
  std::filesystem::remove_all(KOVA_E2E_ROOT);
  SessionOptions options;
  options.binary = argumentScript(directory_, KOVA_E2E_BINARY, {"--simulate"});
  options.directory = directory_.string();
  session_ = std::make_unique<PtySession>(std::move(options));
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_EQ(switchesOverASecond(), 0);
  enter("10000000\r", "F=32F0AA49");
  EXPECT_EQ(switchesOverASecond(), 0) << "quiet again after a command";
}

TEST_F(Idle, TrimScreenAndItsSimulatedUnitSleep) {
  std::filesystem::remove_all(KOVA_E2E_ROOT);
  SessionOptions options;
  options.binary = argumentScript(directory_, KOVA_E2E_BINARY, {"--binary", "--simulate"});
  options.directory = directory_.string();
  session_ = std::make_unique<PtySession>(std::move(options));
  ASSERT_TRUE(session_->waitForText(5, 8, "Read back: 0 ")) << screen().dump();
  EXPECT_EQ(switchesOverASecond(), 0);
  session_->type("\x1b[A");  // Up: a set and its read-back
  ASSERT_TRUE(session_->waitForText(5, 8, "Read back: 10 ")) << screen().dump();
  EXPECT_EQ(switchesOverASecond(), 0) << "quiet again after an exchange";
}

}  // namespace
}  // namespace kova::e2e
