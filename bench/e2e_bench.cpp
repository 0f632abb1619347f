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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "argument_script.h"
#include "support/binary_unit.h"
#include "support/fake_unit.h"
#include "pty_session.h"
#include "support/example_setup.h"

namespace {

namespace fs = std::filesystem;
using kova::e2e::argumentScript;
using kova::e2e::BinaryUnit;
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

// The program measured: this build's end-to-end program, or the one
// KOVA_BENCH_PROGRAM names (another build of it, to compare two builds on
// the same fake unit; its test tree must be this build's).
std::string measuredProgram() {
  const char* other = std::getenv("KOVA_BENCH_PROGRAM");
  return other != nullptr && *other != '\0' ? other : KOVA_E2E_BINARY;
}

struct Bench {
  fs::path directory = fs::path(KOVA_E2E_WORK) / "bench";

  Bench() {
    fs::create_directories(directory);
    std::ofstream(directory / "KOVA.SET", std::ios::binary) << kova::test::kExampleSetupFile;
  }

  SessionOptions options(const std::string& binary = measuredProgram()) const {
    SessionOptions o;
    o.binary = binary;
    o.directory = directory.string();
    // The colours follow the caller's terminal: COLORTERM=truecolor measures
    // the 24-bit colours.
    if (const char* colorterm = std::getenv("COLORTERM")) {
      o.environment.push_back(std::string("COLORTERM=") + colorterm);
    }
    return o;
  }
};

constexpr const char* kF1 = "\x1bOP";
constexpr const char* kF2 = "\x1bOQ";
constexpr std::string_view kHelpPrompt = "Press ENTER to continue";

bool mainScreenShown(PtySession& session, int timeoutMs = 5000) {
  return session.waitForText(21, 8, "└────────────────┴", timeoutMs);
}

std::size_t promptsIn(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t at = output.find(kHelpPrompt); at != std::string::npos;
       at = output.find(kHelpPrompt, at + 1)) {
    ++count;
  }
  return count;
}

// F1 at the main screen: the time to the first help page's prompt; then the
// four pages are left (each Enter answered by a new page, `settleMs` given to
// draw it: only changed cells are sent, so a page's prompt at the same place
// as the last one's is not sent again) and the main screen is back.
double helpVisitMs(PtySession& session, int timeoutMs = 5000, int settleMs = 30) {
  const std::size_t prompts = promptsIn(session.output());
  const auto pressed = Clock::now();
  session.type(kF1);
  session.waitFor([&] { return promptsIn(session.output()) > prompts; }, timeoutMs);
  const double ms = micros(session.lastOutputAt() - pressed) / 1000.0;
  for (int page = 1; page <= 4; ++page) {
    session.pump(settleMs);
    const std::size_t before = session.outputSize();
    session.type("\r");
    session.waitFor([&] { return session.outputSize() > before; }, timeoutMs);
  }
  mainScreenShown(session, timeoutMs);
  session.pump(settleMs);
  return ms;
}

// The instructions a run of the program takes under callgrind, from start
// to F2 at the main screen, with `helpVisits` help visits between.
long long instructionsOfRun(const Bench& bench, const std::string& valgrind, int helpVisits) {
  const std::string out = (bench.directory / "callgrind.out").string();
  std::filesystem::remove(out);
  SessionOptions options = bench.options(argumentScript(
      bench.directory, valgrind,
      {"--tool=callgrind", "--callgrind-out-file=" + out, measuredProgram()}));
  {
    PtySession session(options);
    mainScreenShown(session, 60000);
    session.pump(300);
    for (int visit = 0; visit < helpVisits; ++visit) helpVisitMs(session, 60000, 1000);
    session.type(kF2);
    session.waitExit(60000);
  }
  std::ifstream totals(out);
  for (std::string line; std::getline(totals, line);) {
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
      return std::stoll(line.substr(line.find(':') + 1));
    }
  }
  return -1;
}

// The trim screen (--binary) against a fake binary unit, beside the main
// screen's budgets: start to the figures, key to echo in the entry line, Up
// to the first byte of its frame at the port, idle CPU, and the memory after
// a flood of Up.
void trimFigures(const Bench& bench) {
  std::ofstream(bench.directory / "KOVA.SET", std::ios::binary) << "1\r\n";
  BinaryUnit unit(KOVA_E2E_ROOT, 0);
  SessionOptions options =
      bench.options(argumentScript(bench.directory, measuredProgram(), {"--binary"}));
  std::vector<double> starts;
  for (int run = 0; run < 10; ++run) {
    const auto begin = Clock::now();
    PtySession session(options);
    session.waitForText(5, 8, "Read back: 0 ");
    starts.push_back(micros(session.lastOutputAt() - begin) / 1000.0);
    session.type("\x1b");
    session.waitExit();
  }
  std::printf("trim screen: start to the offset read and shown: median %.2f ms (the unit's "
              "answer included)\n",
              percentile(starts, 0.5));

  PtySession session(options);
  session.waitForText(5, 8, "Read back: 0 ");
  session.pump(200);
  const double cpuBefore = cpuNanos(session.pid());
  const auto idleBegin = Clock::now();
  session.pump(5000);
  const double idleSeconds = micros(Clock::now() - idleBegin) / 1e6;
  std::printf("trim screen: idle CPU over %.1f s: %.4f%% of a core (budget 0.1%%)\n", idleSeconds,
              100.0 * (cpuNanos(session.pid()) - cpuBefore) / 1e9 / idleSeconds);

  std::vector<double> echoes, upToPort, upToRecord;
  for (int round = 0; round < 50; ++round) {
    for (int key = 0; key < 4; ++key) {
      const std::size_t before = session.outputSize();
      const auto typed = Clock::now();
      session.type(std::string(1, static_cast<char>('1' + key)));
      session.waitFor([&] { return session.outputSize() > before; }, 2000);
      echoes.push_back(micros(session.lastOutputAt() - typed));
      session.pump(2);
    }
    session.type(std::string(4, '\b'));
    session.pump(5);
    const std::size_t wireBefore = unit.wire().size();
    const std::size_t before = session.outputSize();
    const auto typed = Clock::now();
    session.type(round % 2 == 0 ? "\x1b[A" : "\x1b[B");
    session.waitFor([&] { return session.outputSize() > before; }, 2000);
    upToRecord.push_back(micros(session.lastOutputAt() - typed));
    unit.waitWire(wireBefore + 1, 2000);
    upToPort.push_back(micros(unit.lastArrival() - typed));
    unit.waitWire(wireBefore + 13, 2000);  // 2E and its read-back 2D
    session.pump(150);
  }
  std::printf("trim screen: key to echo in the entry line: median %.3f ms, p99 %.3f ms (budgets "
              "0.5 ms, 2 ms, as the main screen's)\n",
              percentile(echoes, 0.5) / 1000.0, percentile(echoes, 0.99) / 1000.0);
  std::printf("trim screen: Up to the asked offset on the screen: median %.3f ms (budget 0.5 ms)\n",
              percentile(upToRecord, 0.5) / 1000.0);
  std::printf("trim screen: Up to the first byte of its frame at the port: median %.3f ms (budget "
              "1 ms, as Enter on the main screen)\n",
              percentile(upToPort, 0.5) / 1000.0);

  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += "\x1b[A";
  session.type(flood);
  session.waitFor([&] { return unit.offset() == 200000 || unit.offset() > 70000; }, 30000);
  session.pump(300);
  std::printf("trim screen: peak resident memory after 20000 Up keys: %ld KiB (budget 1280 KiB); "
              "%zu bytes on the wire for them\n",
              peakRssKiB(session.pid()), unit.wire().size());
  session.type("\x1b");
  session.pump(200);
  session.type("n");
  session.waitExit();
  std::ofstream(bench.directory / "KOVA.SET", std::ios::binary) << kova::test::kExampleSetupFile;
}

}  // namespace

int main() {
  Bench bench;
  const char* colorterm = std::getenv("COLORTERM");
  std::printf("colours: %s\n",
              colorterm != nullptr && (std::string_view(colorterm) == "truecolor" ||
                                       std::string_view(colorterm) == "24bit")
                  ? "24-bit VGA (COLORTERM)"
                  : "the terminal's palette");
  auto unit = std::make_unique<FakeUnit>(KOVA_E2E_ROOT);

  // Start to the full main screen, beside the floor: a static program that
  // writes the same bytes and nothing else. The runs alternate, so both see
  // the same machine.
  const fs::path screenFile = bench.directory / "screen.bin";
  std::vector<double> starts, floorStarts;
  std::size_t screenBytes = 0;
  long screenKiB = 0, floorKiB = 0;
  for (int run = 0; run < 20; ++run) {
    {
      const auto begin = Clock::now();
      PtySession session(bench.options());
      mainScreenShown(session);
      starts.push_back(micros(session.lastOutputAt() - begin) / 1000.0);
      session.pump(20);
      screenBytes = session.outputSize();
      screenKiB = peakRssKiB(session.pid());
      if (run == 0) std::ofstream(screenFile, std::ios::binary) << session.output();
      session.type("\x1b");
      session.waitExit();
    }
    SessionOptions floor = bench.options(KOVA_FLOOR_BINARY);
    floor.environment.push_back("KOVA_FLOOR_SCREEN=" + screenFile.string());
    const auto begin = Clock::now();
    PtySession session(floor);
    mainScreenShown(session);
    floorStarts.push_back(micros(session.lastOutputAt() - begin) / 1000.0);
    floorKiB = peakRssKiB(session.pid());
    session.type("\r");  // a line: the floor leaves the terminal's modes as they are
    session.waitExit();
  }
  std::printf("start to full main screen: median %.2f ms; floor, a static program writing the "
              "same screen: %.2f ms (budget 2 ms)\n",
              percentile(starts, 0.5), percentile(floorStarts, 0.5));
  std::printf("peak resident memory at the main screen: %ld KiB; floor: %ld KiB (budget 1280 KiB)\n",
              screenKiB, floorKiB);
  std::printf("bytes to the terminal for the full main screen: %zu\n", screenBytes);

  // The first help visit against the second, each time in a fresh run: the
  // first F1 costs what the later ones do.
  {
    std::vector<double> first, second;
    for (int run = 0; run < 10; ++run) {
      PtySession session(bench.options());
      mainScreenShown(session);
      session.pump(50);
      first.push_back(helpVisitMs(session));
      second.push_back(helpVisitMs(session));
      session.type(kF2);
      session.waitExit();
    }
    std::printf("F1 to the first help page: first %.3f ms median, second %.3f ms (the floor)\n",
                percentile(first, 0.5), percentile(second, 0.5));
  }
  if (const char* valgrind = std::getenv("KOVA_BENCH_VALGRIND")) {
    const long long none = instructionsOfRun(bench, valgrind, 0);
    const long long one = instructionsOfRun(bench, valgrind, 1);
    const long long two = instructionsOfRun(bench, valgrind, 2);
    std::printf("instructions (callgrind): start to F2 %lld; first F1 visit %lld, second %lld "
                "(the floor)\n",
                none, one - none, two - one);
  }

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
    const std::size_t wireBefore = unit->received().size();
    const std::size_t before = session.outputSize();
    const auto typed = Clock::now();
    session.type("\r");
    unit->waitBytes(wireBefore + 1, 2000);
    enterToPort.push_back(micros(unit->lastArrival() - typed));
    unit->waitBytes(wireBefore + 11, 2000);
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
  std::printf("peak resident memory after 100 entries: %ld KiB (budget 2048 KiB)\n",
              peakRssKiB(session.pid()));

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
  unit.reset();
  trimFigures(bench);
  return 0;
}
