// Wall time of one --send and one --status, the whole program from start to
// end, against a pseudo-terminal unit that answers as a unit does. Beside
// them: a floor (a program that only opens the device, writes the command
// and waits for it to leave) and, when KOVA_BENCH_PEER names one, a peer
// tool's one-shot set against the same unit, with the ratio of its time to
// that of --send. Prints figures; the budgets are targets, not pass/fail.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/answering_unit.h"
#include "program_run.h"
#include "support/example_setup.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 200;
constexpr double kTargetMs = 3.0;

struct Figures {
  double median = 0;
  double p90 = 0;
  int failed = 0;
};

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// Runs `args` kRuns times in `directory`, from fork to the end of the wait.
Figures timeRuns(const std::vector<std::string>& args, const std::string& directory,
                 kova::e2e::AnsweringUnit& unit, std::size_t wirePerRun) {
  kova::e2e::RunOptions options;
  if (const char* path = std::getenv("PATH")) options.environment = {std::string("PATH=") + path};
  std::vector<double> millis;
  Figures figures;
  std::size_t wire = unit.wire().size();
  for (int i = 0; i < kRuns; ++i) {
    const Clock::time_point start = Clock::now();
    const kova::e2e::RunResult result =
        kova::e2e::runProgram(args[0], {args.begin() + 1, args.end()}, directory, options);
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    wire += wirePerRun;
    if (result.exitCode() != 0 || !unit.waitWire(wire, 2000)) {
      if (figures.failed++ == 0) std::fprintf(stderr, "a run failed: %s", result.err.c_str());
      wire = unit.wire().size();
    }
  }
  figures.median = percentile(millis, 0.5);
  figures.p90 = percentile(millis, 0.9);
  return figures;
}

void print(const char* name, const Figures& figures, bool target) {
  std::printf("%-44s %6.2f ms median, %6.2f ms p90", name, figures.median, figures.p90);
  if (target) std::printf("   (target %.0f ms)", kTargetMs);
  if (figures.failed > 0) std::printf("   %d of %d runs FAILED", figures.failed, kRuns);
  std::printf("\n");
}

}  // namespace

int main() {
  const fs::path directory = fs::path(KOVA_E2E_WORK) / "script_bench";
  fs::create_directories(directory);
  std::ofstream(directory / "KOVA.SET", std::ios::binary) << kova::test::kExampleSetupFile;

  kova::e2e::AnsweringUnit unit(KOVA_E2E_ROOT);
  const std::string device = unit.devicePath();
  std::printf("%d runs each, pseudo-terminal unit %s\n", kRuns, device.c_str());

  const Figures send = timeRuns({KOVA_E2E_BINARY, "--send", "10000000"}, directory, unit, 11);
  print("kova4 --send 10000000", send, true);
  const Figures status = timeRuns({KOVA_E2E_BINARY, "--status"}, directory, unit, 2);
  print("kova4 --status", status, true);
  const Figures save =
      timeRuns({KOVA_E2E_BINARY, "--send", "10000000", "--save"}, directory, unit, 13);
  print("kova4 --send 10000000 --save", save, false);
  const Figures floor = timeRuns({KOVA_FLOOR_SEND, device}, directory, unit, 11);
  print("floor: open, write 11 bytes, tcdrain, close", floor, false);

  // The peer's command, as given, with {port} standing for the unit's device.
  const char* peer = std::getenv("KOVA_BENCH_PEER");
  if (peer == nullptr || *peer == '\0') {
    std::printf(
        "peer tool: skipped (KOVA_BENCH_PEER unset; set it to a one-shot set command, "
        "{port} for the device)\n");
    return 0;
  }
  std::string command = peer;
  for (std::size_t at = command.find("{port}"); at != std::string::npos;
       at = command.find("{port}", at + device.size())) {
    command.replace(at, 6, device);
  }
  const Figures other = timeRuns({"/bin/sh", "-c", command}, directory, unit, 0);
  print("peer tool's one-shot set", other, false);
  std::printf("peer / --send: %.1f times (target at least 10)\n", other.median / send.median);
  return 0;
}
