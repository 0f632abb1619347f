// Signals sent at random moments of start-up, from the fork that starts the
// program to its first screen and a little beyond: every run must end by the
// signal it was sent, with the terminal's modes as they were before it
// started. A parent that blocked the signal does not change that; a parent
// that ignores it gets a program that ignores it at every moment.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "e2e_fixture.h"
#include "same_modes.h"

namespace kova::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

std::string signalName(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return std::to_string(sig);
  }
}

// Generous: only a run that fails waits this long.
constexpr int kExitTimeoutMs = 30000;

// Waits until process `pid` runs `binary`, that is, until the launcher has
// set up the signals and replaced itself by the program.
bool waitForExec(pid_t pid, const std::string& binary) {
  const std::filesystem::path link = "/proc/" + std::to_string(pid) + "/exe";
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < end) {
    std::error_code error;
    if (std::filesystem::read_symlink(link, error) == binary) return true;
    std::this_thread::yield();
  }
  return false;
}

class StartUpSignals : public EndToEndFixture {
 protected:
  void SetUp() override {
    EndToEndFixture::SetUp();
    writeSetup(kExampleSetupFile);
    span_ = startUpSpan() * 3 / 2;
  }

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

  // Starts the program through the launcher, which ignores or blocks the
  // signals listed (their numbers, separated by commas) before it, and
  // returns once the program's first instruction has run.
  PtySession& startLaunched(const std::string& ignore, const std::string& block) {
    SessionOptions options;
    options.binary = KOVA_SIGNAL_LAUNCHER;
    options.directory = directory_.string();
    options.environment.push_back(std::string("KOVA_LAUNCH_PROGRAM=") + KOVA_E2E_BINARY);
    options.environment.push_back("KOVA_LAUNCH_IGNORE=" + ignore);
    options.environment.push_back("KOVA_LAUNCH_BLOCK=" + block);
    session_.reset();
    session_ = std::make_unique<PtySession>(std::move(options));
    const std::string program = std::filesystem::canonical(KOVA_E2E_BINARY).string();
    EXPECT_TRUE(waitForExec(session_->pid(), program)) << "the launcher never ran the program";
    return *session_;
  }

  // Sends `sig` after a random moment of the span; the run must end by it.
  void expectEndsBySignal(PtySession& session, int sig, int run) {
    const microseconds delay{random_() % static_cast<std::uint32_t>(span_.count() + 1)};
    SCOPED_TRACE("run " + std::to_string(run) + ": " + signalName(sig) + " after " +
                 std::to_string(delay.count()) + " us");
    std::this_thread::sleep_for(delay);
    session.signal(sig);
    const int status = session.waitExit(kExitTimeoutMs);
    ASSERT_NE(status, -1) << "still running\n" << screen().dump();
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status << "\n" << screen().dump();
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(sameModes(session.modes(), session.initialModes()));
  }

  microseconds span_{0};
  std::mt19937 random_{20240917};
};

TEST_F(StartUpSignals, EveryRunEndsByItsSignalWithTheModesBack) {
  constexpr int kRuns = 300;
  // SIGTERM and SIGHUP end the program the orderly way; SIGQUIT stands for
  // the signals that end it at once through the crash handler.
  constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGTERM, SIGHUP, SIGQUIT};
  int early = 0;  // runs that the signal ended before anything was drawn
  for (int run = 0; run < kRuns; ++run) {
    PtySession& session = start();
    expectEndsBySignal(session, kSignals[run % std::size(kSignals)], run);
    if (HasFatalFailure()) return;
    early += session.outputSize() == 0;
  }
  // The spread must reach both ends of start-up: some signals arrive before
  // the program has written anything, others after.
  EXPECT_GT(early, 0);
  EXPECT_LT(early, kRuns);
}

// Blocked by the parent, the signal waits until the program's handler is in
// place, then ends the program as usual.
TEST_F(StartUpSignals, ASignalTheParentBlockedStillEndsTheProgram) {
  const std::string both = std::to_string(SIGTERM) + "," + std::to_string(SIGHUP);
  for (int run = 0; run < 60; ++run) {
    PtySession& session = startLaunched("", both);
    expectEndsBySignal(session, run % 2 ? SIGHUP : SIGTERM, run);
    if (HasFatalFailure()) return;
  }
}

// Ignored by the parent (nohup), the signal is ignored whenever it comes:
// the program draws its screen and runs on until ESC ends it.
TEST_F(StartUpSignals, ASignalTheParentIgnoresIsIgnoredAtEveryMoment) {
  const std::string both = std::to_string(SIGTERM) + "," + std::to_string(SIGHUP);
  for (int run = 0; run < 40; ++run) {
    const int sig = run % 2 ? SIGHUP : SIGTERM;
    const microseconds delay{random_() % static_cast<std::uint32_t>(span_.count() + 1)};
    SCOPED_TRACE("run " + std::to_string(run) + ": " + signalName(sig) + " after " +
                 std::to_string(delay.count()) + " us");
    PtySession& session = startLaunched(both, "");
    std::this_thread::sleep_for(delay);
    session.signal(sig);
    ASSERT_TRUE(mainScreenShown()) << screen().dump();
    session.type(kEsc);
    const int status = session.waitExit(kExitTimeoutMs);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(sameModes(session.modes(), session.initialModes()));
  }
}

}  // namespace
}  // namespace kova::e2e
