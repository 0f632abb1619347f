// Signals sent at random moments of start-up, from the fork that starts the
// program to its first screen and a little beyond: every run must end by the
// signal it was sent, with the terminal's modes as they were before it started.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "e2e_fixture.h"

namespace kova::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

bool sameModes(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag) {
    return false;
  }
  return std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

std::string signalName(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return std::to_string(sig);
  }
}

class StartUpSignals : public EndToEndFixture {
 protected:
  // How long this machine takes from the fork to the full main screen, at
  // most: the moments the signals are sent are spread over this span.
  microseconds startUpSpan() {
    microseconds slowest{0};
    for (int run = 0; run < 5; ++run) {
      const auto begin = Clock::now();
      PtySession& session = start();
      EXPECT_TRUE(mainScreenShown()) << screen().dump();
      slowest = std::max(slowest, std::chrono::duration_cast<microseconds>(Clock::now() - begin));
      session.type(kEsc);
      EXPECT_NE(session.waitExit(), -1);
    }
    return slowest;
  }
};

TEST_F(StartUpSignals, EveryRunEndsByItsSignalWithTheModesBack) {
  constexpr int kRuns = 300;
  // SIGTERM and SIGHUP end the program the orderly way; SIGQUIT stands for
  // the signals that end it at once through the crash handler.
  constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGTERM, SIGHUP, SIGQUIT};
  writeSetup(kExampleSetup);
  const microseconds span = startUpSpan() * 3 / 2;
  std::mt19937 random(20240917);
  int early = 0;  // runs that the signal ended before anything was drawn
  for (int run = 0; run < kRuns; ++run) {
    const int sig = kSignals[run % std::size(kSignals)];
    const microseconds delay{random() % static_cast<std::uint32_t>(span.count() + 1)};
    SCOPED_TRACE("run " + std::to_string(run) + ": " + signalName(sig) + " after " +
                 std::to_string(delay.count()) + " us");
    PtySession& session = start();
    std::this_thread::sleep_for(delay);
    session.signal(sig);
    const int status = session.waitExit(30000);
    ASSERT_NE(status, -1) << "still running\n" << screen().dump();
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status << "\n" << screen().dump();
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(sameModes(session.modes(), session.initialModes()));
    early += session.outputSize() == 0;
  }
  // The spread must reach both ends of start-up: some signals arrive before
  // the program has written anything, others after.
  EXPECT_GT(early, 0);
  EXPECT_LT(early, kRuns);
}

}  // namespace
}  // namespace kova::e2e
