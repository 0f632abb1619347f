// A setup file of 4 GB that holds nothing but NUL bytes, as a sparse file
// does: NULs are dropped and count toward no bound, so all of it is read, for
// many seconds. Meanwhile SIGTERM and SIGHUP end the program by that signal
// and SIGINT gives the break stop, in the full-screen program and in the
// script modes, which read the file the same way.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixture.h"
#include "program_run.h"
#include "same_modes.h"

namespace kova::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous: the file is read in small pieces with the checks between them;
// reading all of it takes tens of seconds.
constexpr int kEndBoundMs = 5000;
constexpr off_t kFileBytes = off_t{4} << 30;

class LargeSetupFile : public EndToEndFixture {
 protected:
  // KOVA.SET as a sparse file of NULs: no disk space is taken.
  void writeSparseSetup() {
    const std::string path = (directory_ / "KOVA.SET").string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kFileBytes), 0);
    ::close(fd);
  }
};

TEST_F(LargeSetupFile, FullScreenProgramHeedsEachSignalWhileReading) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    restart();
    writeSparseSetup();
    PtySession& session = start();
    session.pump(300);
    ASSERT_FALSE(session.exited()) << "still reading the file";
    const auto signalled = Clock::now();
    session.signal(sig);
    if (sig == SIGINT) {
      // The break stop: its report, then the key prompt.
      ASSERT_TRUE(session.waitFor([&] { return screenHas(kKeyPrompt); }, kEndBoundMs))
          << screen().dump();
      EXPECT_TRUE(screenHas("*Break*")) << screen().dump();
      EXPECT_LT(Clock::now() - signalled, std::chrono::milliseconds(kEndBoundMs));
      session.pump(100);
      session.type("x");
      const int status = session.waitExit();
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      const int status = session.waitExit(kEndBoundMs);
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_TRUE(sameModes(session.modes(), session.initialModes()));
  }
}

TEST_F(LargeSetupFile, ScriptModesEndBySignalWhileReading) {
  const std::vector<std::string> modes[] = {
      {"--send", "1"}, {"--status"}, {"--binary", "--status"}, {"--probe"}};
  writeSparseSetup();
  for (const auto& args : modes) {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(args[0] + " " + std::to_string(sig));
      ProgramRun run(KOVA_E2E_BINARY, args, directory_.string());
      std::this_thread::sleep_for(300ms);
      const auto signalled = Clock::now();
      run.signal(sig);
      const RunResult result = run.finish();
      EXPECT_EQ(result.endSignal(), sig) << result.status << " " << result.err;
      EXPECT_LT(Clock::now() - signalled, std::chrono::milliseconds(kEndBoundMs));
    }
  }
}

}  // namespace
}  // namespace kova::e2e
