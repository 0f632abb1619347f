#include "app/program.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "app/command_line.h"
#include "app/screen_journal.h"
#include "app/trim_run.h"
#include "console/termination.h"
#include "console/text_console.h"
#include "controller/controller.h"
#include "controller/port_device.h"
#include "controller/screen_stop_line.h"
#include "controller/simulation_report.h"
#include "script/script_dispatch.h"
#include "script/script_environment.h"
#include "script/script_signals.h"
#include "serial/simulated_line.h"
#include "stop/standard_descriptors.h"
#include "unit/setup_file.h"
#include "unit/simulated_binary_unit.h"

namespace kova {
namespace {

// The script modes: no terminal, nothing read from standard input; an ending
// signal ends the program once the port has been given back.
int runScript(const Options& options, const Platform& platform) {
  const ClosedDescriptors closed = fillStandardDescriptors();
  installScriptSignals();
  ScriptEnvironment environment{platform.portTable(),
                                ".",
                                checkScriptSignals,
                                platform.writeOut,
                                platform.writeErr,
                                systemSerialPlatform(),
                                platform.writeOutWhole,
                                platform.portHint,
                                closed.out,
                                nullptr,
                                platform.noPorts};
  try {
    return runScriptMode(options, std::move(environment));
  } catch (const TerminationRequest& request) {
    return platform.endBySignal(request.signal);
  }
}

// How a run of the full-screen program ended.
struct ScreenRun {
  int exitCode = 0;
  int endSignal = 0;  // the signal that asked for the end, 0 for none
  std::optional<ErrorCode> portFailure;
  std::optional<ConsoleRefusal> consoleRefused;  // the system console, refused
  std::optional<DeviceRefusal> deviceRefused;    // no terminal port, refused
  std::optional<FatalStop> stop;                 // the stop that ended it
  Settings settings;
};

// The full-screen program on the platform's terminal; nothing when there is none.
std::optional<ScreenRun> runScreen(const Options& options, ControllerEnvironment environment,
                                   const Platform& platform,
                                   std::shared_ptr<SerialPlatform> serialCalls) {
  ScreenTerminal terminal = platform.openTerminal(options.palette);
  if (!terminal.port) {
    platform.writeErr(platform.noTerminal);
    return std::nullopt;
  }

  ScreenRun run;
  std::string warning;  // the journal's, printed once the terminal is back
  {
    TextConsole console(*terminal.port, terminal.colours);
    SerialLink link(
        platform.portTable(), [&console] { console.checkBreak(); }, std::move(serialCalls));
    ScreenJournal journal(options, platform.portTable(), link, environment);
    environment.reportToConsole = terminal.reportToConsole;
    environment.promptAllowed = terminal.promptAllowed;
    environment.writeStdout = platform.writeOut;

    Controller controller(console, link, environment);
    try {
      run.exitCode = controller.run();
    } catch (const TerminationRequest& request) {
      run.endSignal = request.signal;
    }
    journal.ended(run.endSignal);
    warning = journal.warning();
    run.portFailure = controller.portFailure();
    run.consoleRefused = link.consoleRefused();
    run.deviceRefused = link.deviceRefused();
    run.stop = controller.endingStop();
    run.settings = controller.settings();
    try {
      link.close();  // already closed by every end of the run; this only makes sure
    } catch (...) {
    }
    console.release();
  }
  terminal.port->release();
  if (!warning.empty()) platform.writeErr(warning);
  return run;
}

// Opens the line of a unit simulated here, answering with `answer`; false,
// with the reason written, when the system gives none.
bool openSimulatedLine(std::optional<SimulatedLine>& line, const Platform& platform,
                       SimulatedLine::Answer answer = {}) {
  try {
    line.emplace(std::move(answer));
  } catch (const std::system_error& error) {
    platform.writeErr(std::string("kova4: --simulate: ") + error.what() + "\n");
    return false;
  }
  return true;
}

// Ends by the signal that asked for the end, now that the terminal is back.
int endBy(const ScreenRun& run, const Platform& platform) {
  return run.endSignal != 0 ? platform.endBySignal(run.endSignal) : run.exitCode;
}

// The program against a unit it simulates itself; the port table and the
// machine's devices are never looked at.
int runSimulated(const Options& options, const Platform& platform) {
  std::optional<SimulatedLine> line;
  if (!openSimulatedLine(line, platform)) return 1;
  ControllerEnvironment environment;
  environment.portDevice = PortDevice{line->devicePath(), std::string(kSimulatedName)};
  environment.setupFile = options.setup;
  const bool example = !options.setup && !SetupFile::presentIn(environment.setupDirectory);
  if (example) environment.setupBytes = std::string(kExampleSetupBytes);

  const std::optional<ScreenRun> run =
      runScreen(options, environment, platform, line->serving(systemSerialPlatform()));
  if (!run) return 1;
  line->stop();
  const bool belowScreen = platform.outputBelowScreen();
  // Ended by a signal, the program writes nothing more to a terminal, which
  // may have stopped reading: the signal asked for the end now.
  if (run->endSignal != 0 && belowScreen) return endBy(*run, platform);
  // The list goes under the screen the program leaves, not over it.
  if (belowScreen) platform.writeOut(Renderer::belowScreenSequence());
  if (run->stop) {
    platform.writeErr(screenStopLine(*run->stop, false, [](ErrorCode) { return ""; }));
  }
  platform.writeOut(simulationReport(line->received(), run->settings.wordsPerHz, example));
  if (const std::uint64_t dropped = line->droppedBytes(); dropped > 0) {
    platform.writeOut("kova4: " + std::to_string(dropped) +
                      " more bytes reached the simulated unit after those listed.\n");
  }
  return endBy(*run, platform);
}

int runOnPort(const Options& options, const Platform& platform) {
  ControllerEnvironment environment;
  environment.setupFile = options.setup;
  if (options.port) environment.portDevice = portDeviceAt(*options.port);

  const std::optional<ScreenRun> run =
      runScreen(options, environment, platform, systemSerialPlatform());
  if (!run) return 1;
  if (run->stop) {
    // After the report and the key prompt: what the port meant on this
    // machine, or which file and why.
    const PortRequest request{run->settings.portText, options.port, run->consoleRefused,
                              run->deviceRefused};
    platform.writeErr(screenStopLine(*run->stop, run->portFailure.has_value(), [&](ErrorCode code) {
      return platform.portHint(code, request);
    }));
  }
  return endBy(*run, platform);
}

// The trim screen of the binary units: against the unit on the port, or with
// --simulate against one simulated here.
int runTrim(const Options& options, const Platform& platform) {
  if (!trimOptionsUsable(options, platform.writeErr)) return kExitUsage;
  SimulatedBinaryUnit simulated(0);
  std::optional<SimulatedLine> line;
  const auto answer = [&simulated](std::string_view arrived) { return simulated.answer(arrived); };
  if (options.simulate && !openSimulatedLine(line, platform, answer)) return 1;
  ScreenTerminal terminal = platform.openTerminal(options.palette);
  if (!terminal.port) {
    platform.writeErr(platform.noTerminal);
    return 1;
  }
  TrimRunEnvironment environment{platform.portTable(), terminal.colours, terminal.promptAllowed,
                                 platform.portHint, line ? line->devicePath() : std::string()};
  if (line) environment.serialCalls = line->serving(systemSerialPlatform());
  const TrimRunResult run = runTrimScreen(*terminal.port, options, environment);
  terminal.port->release();
  if (line) line->stop();
  if (run.endSignal != 0) return platform.endBySignal(run.endSignal);
  platform.writeErr(run.summary);
  if (line) {
    if (platform.outputBelowScreen()) platform.writeOut(Renderer::belowScreenSequence());
    platform.writeOut(simulated.report());
  }
  return run.exitCode;
}

}  // namespace

int runProgram(std::span<const char* const> args, const Platform& platform) {
  const ParsedOptions parsed = parseOptions(args);
  if (!parsed.options) {
    platform.writeErr("kova4: " + parsed.error + " (see kova4 --help)\n");
    return kExitUsage;
  }
  const Options& options = *parsed.options;
  switch (options.mode) {
    case Mode::kHelp:
      platform.writeOut(usageText());
      return 0;
    case Mode::kVersion:
      platform.writeOut("kova4 " + std::string(versionText()) + "\n");
      return 0;
    case Mode::kScreen:
      return options.simulate ? runSimulated(options, platform) : runOnPort(options, platform);
    case Mode::kTrim:
      return runTrim(options, platform);
    case Mode::kListPorts:
    case Mode::kSend:
    case Mode::kStatus:
    case Mode::kOffset:
    case Mode::kStore:
    case Mode::kProbe:
    case Mode::kCalibrate:
    case Mode::kHistory:
      return runScript(options, platform);
  }
  return kExitUsage;  // not reached: every mode returns above
}

}  // namespace kova
