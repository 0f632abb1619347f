// How quiet the program is, on the real binary in a pseudo-terminal against a
// pseudo-terminal unit: wake-ups while it sits at its main screen (also under
// --simulate), the system calls one typed entry costs, and how soon SIGTERM
// ends it while its terminal has stopped reading. Prints figures; the targets
// are not pass/fail.
//
// KOVA_IDLE_SECONDS sets how long the idle figures watch (30 s by default).
// The system calls are counted by strace -f -c when it is installed.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "argument_script.h"
#include "support/fake_unit.h"
#include "process_stats.h"
#include "pty_session.h"
#include "support/example_setup.h"

namespace {

namespace fs = std::filesystem;
using kova::e2e::FakeUnit;
using kova::e2e::PtySession;
using kova::e2e::SessionOptions;
using Clock = std::chrono::steady_clock;

constexpr const char* kStrace = "/usr/bin/strace";
constexpr int kEntries = 100;
const fs::path kDirectory = fs::path(KOVA_E2E_WORK) / "quiet_bench";

SessionOptions options(std::vector<std::string> args = {}) {
  SessionOptions o;
  o.binary = args.empty() ? KOVA_E2E_BINARY
                          : kova::e2e::argumentScript(kDirectory, args.front(),
                                                      {args.begin() + 1, args.end()});
  o.directory = kDirectory.string();
  return o;
}

bool mainScreen(PtySession& session) {
  return session.waitForText(21, 8, "└");
}

// Context switches of every thread per second at the main screen.
void idleWakeUps(const char* what, const SessionOptions& o, int seconds, bool trim = false) {
  PtySession session(o);
  if (trim ? !session.waitForText(5, 8, "Read back: 0 ") : !mainScreen(session)) {
    std::printf("%s: no screen\n", what);
    return;
  }
  session.pump(300);
  const long before = kova::e2e::contextSwitches(session.pid());
  session.pump(seconds * 1000);
  const long after = kova::e2e::contextSwitches(session.pid());
  std::printf("idle wake-ups per second at the %s screen, %s, over %d s: %.3f (target 0)\n",
              trim ? "trim" : "main", what, seconds, static_cast<double>(after - before) / seconds);
  session.type("\x1b");
  session.waitExit();
}

// The calls of each system call in an strace -c summary.
std::map<std::string, long> straceCalls(const fs::path& summary) {
  std::map<std::string, long> calls;
  std::ifstream in(summary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    // "% time seconds usecs/call calls [errors] syscall"
    if (words.size() < 5 || words.back() == "total" || words.back() == "syscall") continue;
    try {
      calls[words.back()] += std::stol(words[3]);
    } catch (const std::exception&) {
    }
  }
  return calls;
}

// A run under strace from start to ESC, with `entries` entries typed as the
// operator types them (one key at a time) or each pasted whole.
std::map<std::string, long> tracedRun(FakeUnit& unit, int entries, bool pasted) {
  const fs::path summary = kDirectory / "strace.txt";
  fs::remove(summary);
  PtySession session(options({kStrace, "-f", "-c", "-o", summary.string(), "--", KOVA_E2E_BINARY}));
  if (mainScreen(session)) {
    session.pump(100);
    for (int entry = 0; entry < entries; ++entry) {
      const std::size_t before = unit.received().size();
      if (pasted) {
        session.type("10000000\r");
      } else {
        for (const char key : std::string("10000000\r")) {
          const std::size_t shown = session.outputSize();
          session.type(std::string(1, key));
          if (key != '\r') session.waitFor([&] { return session.outputSize() > shown; }, 2000);
        }
      }
      unit.waitBytes(before + 11, 2000);
      session.pump(2);
    }
  }
  session.type("\x1b");
  session.waitExit(10000);
  return straceCalls(summary);
}

void systemCallsPerEntry(FakeUnit& unit) {
  if (::access(kStrace, X_OK) != 0) {
    std::printf("system calls per typed entry: strace is not installed\n");
    return;
  }
  const std::map<std::string, long> none = tracedRun(unit, 0, false);
  for (const bool pasted : {false, true}) {
    const std::map<std::string, long> with = tracedRun(unit, kEntries, pasted);
    long others = 0;
    long writes = 0;
    std::string detail;
    for (const auto& [call, count] : with) {
      const auto base = none.find(call);
      const double per =
          static_cast<double>(count - (base == none.end() ? 0 : base->second)) / kEntries;
      if (per < 0.005) continue;
      const bool write = call == "write" || call == "writev";
      (write ? writes : others) += count - (base == none.end() ? 0 : base->second);
      char item[64];
      std::snprintf(item, sizeof item, " %s %.2f", call.c_str(), per);
      detail += item;
    }
    std::printf(
        "system calls per typed entry (10000000 and Enter, %s): %.2f besides %.2f writes "
        "(target 10 besides the writes):%s\n",
        pasted ? "pasted whole" : "typed key by key", static_cast<double>(others) / kEntries,
        static_cast<double>(writes) / kEntries, detail.c_str());
  }
}

// SIGTERM while the terminal has stopped taking output and an echo waits for it.
void endWithTheTerminalStopped() {
  PtySession session(options());
  if (!mainScreen(session)) return;
  session.stopOutput(true);
  session.type("123");
  session.pump(100);
  const auto signalled = Clock::now();
  session.signal(SIGTERM);
  const int status = session.waitExit(10000);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - signalled).count();
  std::printf(
      "SIGTERM with the terminal stopped, an echo waiting: ended %s in %.1f ms (target 100 ms)\n",
      status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? "by SIGTERM"
                                                                         : "otherwise",
      ms);
  session.stopOutput(false);
}

}  // namespace

int main() {
  fs::create_directories(kDirectory);
  std::ofstream(kDirectory / "KOVA.SET", std::ios::binary) << kova::test::kExampleSetupFile;
  const char* secondsText = std::getenv("KOVA_IDLE_SECONDS");
  const int seconds =
      secondsText != nullptr && std::atoi(secondsText) > 0 ? std::atoi(secondsText) : 30;

  FakeUnit unit(KOVA_E2E_ROOT);
  idleWakeUps("full-screen program", options(), seconds);
  idleWakeUps("--simulate", options({KOVA_E2E_BINARY, "--simulate"}), seconds);
  idleWakeUps("--binary --simulate", options({KOVA_E2E_BINARY, "--binary", "--simulate"}), seconds,
              true);
  systemCallsPerEntry(unit);
  endWithTheTerminalStopped();
  return 0;
}
