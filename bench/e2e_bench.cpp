// Figures for the whole program, measured on the real binary in a
// pseudo-terminal against a pseudo-terminal unit. Prints figures; the budgets
// are targets, not pass/fail.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fake_unit.h"
#include "pty_session.h"
#include "support/example_setup.h"

namespace {

namespace fs = std::filesystem;
using kova::e2e::FakeUnit;
using kova::e2e::PtySession;
using kova::e2e::SessionOptions;
using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const std::size_t index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// Nanoseconds the process has run on a CPU (first field of schedstat).
double cpuNanos(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanos = 0;
  schedstat >> nanos;
  return nanos;
}

long peakRssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

struct Bench {
  fs::path directory = fs::path(KOVA_E2E_WORK) / "bench";

  Bench() {
    fs::create_directories(directory);
    std::ofstream(directory / "KOVA.SET", std::ios::binary) << kova::test::kExampleSetupFile;
  }

  SessionOptions options() const {
    SessionOptions o;
    o.binary = KOVA_E2E_BINARY;
    o.directory = directory.string();
    // The colours follow the caller's terminal: COLORTERM=truecolor measures
    // the 24-bit colours.
    if (const char* colorterm = std::getenv("COLORTERM")) {
      o.environment.push_back(std::string("COLORTERM=") + colorterm);
    }
    return o;
  }
};

}  // namespace

int main() {
  Bench bench;
  const char* colorterm = std::getenv("COLORTERM");
  std::printf("colours: %s\n",
              colorterm != nullptr && (std::string_view(colorterm) == "truecolor" ||
                                       std::string_view(colorterm) == "24bit")
                  ? "24-bit VGA (COLORTERM)"
                  : "the terminal's palette");
  FakeUnit unit(KOVA_E2E_ROOT);

  // Start to the full main screen.
  std::vector<double> starts;
  std::size_t screenBytes = 0;
  for (int run = 0; run < 20; ++run) {
    const auto begin = Clock::now();
    PtySession session(bench.options());
    session.waitForText(21, 8, "└");
    starts.push_back(micros(session.lastOutputAt() - begin) / 1000.0);
    session.pump(20);
    screenBytes = session.outputSize();
    session.type("\x1b");
    session.waitExit();
  }
  std::printf("start to full main screen: median %.2f ms (budget 2 ms)\n", percentile(starts, 0.5));
  std::printf("bytes to the terminal for the full main screen: %zu\n", screenBytes);

  PtySession session(bench.options());
  session.waitForText(21, 8, "└");
  session.pump(200);

  // Idle CPU.
  const double cpuBefore = cpuNanos(session.pid());
  const auto idleBegin = Clock::now();
  session.pump(10000);
  const double idleSeconds = micros(Clock::now() - idleBegin) / 1e6;
  const double cpu = cpuNanos(session.pid()) - cpuBefore;
  std::printf("idle CPU over %.1f s: %.4f%% of a core (budget 0.1%%)\n", idleSeconds,
              100.0 * cpu / 1e9 / idleSeconds);

  // Key to echo, bytes per echo, Enter to the port, bytes per result.
  std::vector<double> echoes, echoBytes, enterToPort, resultBytes;
  for (int entry = 0; entry < 100; ++entry) {
    for (int key = 0; key < 8; ++key) {
      const std::size_t before = session.outputSize();
      const auto typed = Clock::now();
      session.type(std::string(1, static_cast<char>('1' + key)));
      session.waitFor([&] { return session.outputSize() > before; }, 2000);
      echoes.push_back(micros(session.lastOutputAt() - typed));
      session.pump(2);
      echoBytes.push_back(static_cast<double>(session.outputSize() - before));
    }
    const std::size_t wireBefore = unit.received().size();
    const std::size_t before = session.outputSize();
    const auto typed = Clock::now();
    session.type("\r");
    unit.waitBytes(wireBefore + 1, 2000);
    enterToPort.push_back(micros(unit.lastArrival() - typed));
    unit.waitBytes(wireBefore + 11, 2000);
    session.waitFor([&] { return session.outputSize() > before; }, 2000);
    session.pump(5);
    resultBytes.push_back(static_cast<double>(session.outputSize() - before));
  }
  std::printf("key to echo: median %.3f ms, p99 %.3f ms (budgets 0.5 ms, 2 ms)\n",
              percentile(echoes, 0.5) / 1000.0, percentile(echoes, 0.99) / 1000.0);
  std::printf("bytes per echoed key: median %.0f, max %.0f (budget 64)\n", percentile(echoBytes, 0.5),
              percentile(echoBytes, 1.0));
  std::printf("Enter to first byte at the port: median %.3f ms (budget 1 ms)\n",
              percentile(enterToPort, 0.5) / 1000.0);
  std::printf("bytes per shown result: median %.0f, max %.0f (budget 256)\n",
              percentile(resultBytes, 0.5), percentile(resultBytes, 1.0));
  std::printf("peak resident memory: %ld KiB (budget 2048 KiB)\n", peakRssKiB(session.pid()));

  // A 200 KB paste of one control sequence, then a key: the key is still
  // answered at once, and the paste costs no memory.
  const std::string kilobyte = [] {
    std::string k;
    while (k.size() < 1024) k += "1;";
    return k;
  }();
  {
    const auto pasted = Clock::now();
    session.type("\x1b[");
    for (int k = 0; k < 200; ++k) session.type(kilobyte);
    session.type("m");
    const auto typed = Clock::now();
    const std::size_t before = session.outputSize();
    session.type("7");
    session.waitFor([&] { return session.outputSize() > before; }, 5000);
    std::printf("key after a 200 KB sequence: echoed %.3f ms after it, %.1f ms after the paste began\n",
                micros(session.lastOutputAt() - typed) / 1000.0,
                micros(session.lastOutputAt() - pasted) / 1000.0);
    std::printf("peak resident memory after the paste: %ld KiB (budget 4096 KiB)\n",
                peakRssKiB(session.pid()));
  }
  session.type("\x1b");
  session.waitExit();

  // SIGTERM half way through a 200 KB paste (an unfinished sequence). No
  // more is typed after it: the pseudo-terminal would fill once the program has ended.
  {
    PtySession paste(bench.options());
    paste.waitForText(21, 8, "└");
    paste.type("\x1b[");
    for (int k = 0; k < 100; ++k) paste.type(kilobyte);
    const auto killed = Clock::now();
    paste.signal(SIGTERM);
    const int status = paste.waitExit(5000);
    // The screen is given back (its last output) just before the process ends.
    std::printf("SIGTERM after 100 KB of a paste: screen given back %.3f ms after the signal, ended by %s\n",
                micros(paste.lastOutputAt() - killed) / 1000.0,
                status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? "SIGTERM"
                                                                                  : "something else");
  }
  return 0;
}
