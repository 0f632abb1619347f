// kova4: sets the output frequency of an FE-5650A or FE-5680A rubidium
// frequency standard over a serial line. Without options the setup file
// KOVA.SET in the current directory says everything; the options add modes
// beside the full-screen program (app/options.h).

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "app/port_device.h"
#include "app/port_list_text.h"
#include "app/program_modes.h"
#include "app/screen_journal.h"
#include "app/screen_stop_line.h"
#include "app/script_dispatch.h"
#include "app/simulation_report.h"
#include "app/standard_descriptors.h"
#include "app/terminal_colours.h"
#include "app/trim_run.h"
#include "console/posix/terminal.h"
#include "console/termination.h"
#include "console/text_console.h"
#include "controller/controller.h"
#include "script/closed_output.h"
#include "script/options.h"
#include "script/script_modes.h"
#include "script/script_signals.h"
#include "serial/port_hint.h"
#include "serial/port_table.h"
#include "serial/serial_link.h"
#include "serial/simulated_line.h"
#include "stop/write_all.h"
#include "unit/setup_file.h"
#include "unit/simulated_binary_unit.h"

#ifndef KOVA_SYS_CLASS_TTY
#define KOVA_SYS_CLASS_TTY "/sys/class/tty"
#endif
#ifndef KOVA_DEV_DIR
#define KOVA_DEV_DIR "/dev"
#endif

namespace {

// Row 5 for the simulated unit, in place of a device name.
constexpr std::string_view kSimulatedPortName = "simulator";

kova::PortTable portTable() {
  return kova::PortTable(kova::PortTableRoots{KOVA_SYS_CLASS_TTY, KOVA_DEV_DIR});
}

// A standard stream that refuses the text has nowhere else to send it.
void writeAll(int fd, std::string_view text) {
  kova::writeAll(fd, text, [](long) { return false; });
}

void writeStdout(std::string_view text) {
  writeAll(STDOUT_FILENO, text);
}
void writeStderr(std::string_view text) {
  writeAll(STDERR_FILENO, text);
}

// The login name for the dialout hint, from the environment: the password
// database would need the C library's shared modules in a static program.
// A name with other characters than a portable user name has is not shown.
std::string userName() {
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view name(value);
    const bool portable =
        name.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-") ==
        std::string_view::npos;
    return portable && name.front() != '-' ? std::string(name) : std::string();
  }
  return "";
}

// The script modes: no terminal is opened, nothing is read from standard
// input. A signal that asked for the end ends the program by that signal once
// the port has been given back.
int runScript(const kova::Options& options) {
  const kova::ClosedDescriptors closed = kova::fillStandardDescriptors();
  kova::installScriptSignals();
  kova::ScriptEnvironment environment{
      portTable(),
      ".",
      kova::checkScriptSignals,
      writeStdout,
      writeStderr,
      kova::posixSerialPlatform(),
      [](std::string_view text) {
        return kova::writeAll(STDOUT_FILENO, text, [](long) { return false; });
      },
      [](kova::ErrorCode code, const kova::PortRequest& request) {
        return kova::portStopHint(code, request, portTable().describePorts(), userName());
      },
      closed.out};
  try {
    return kova::runScriptMode(options, std::move(environment));
  } catch (const kova::TerminationRequest& request) {
    std::signal(request.signal, SIG_DFL);
    std::raise(request.signal);
    return 128 + request.signal;  // reached only while the signal is blocked
  }
}

// How a run of the full-screen program ended.
struct ScreenRun {
  int exitCode = 0;
  int endSignal = 0;  // the signal that asked for the end, 0 for none
  std::optional<kova::ErrorCode> portFailure;
  std::optional<kova::ConsoleRefusal> consoleRefused;  // the system console, refused
  std::optional<kova::DeviceRefusal> deviceRefused;    // no terminal port, refused
  std::optional<kova::FatalStop> stop;                 // the stop that ended it
  kova::Settings settings;
};

// The full-screen program on the controlling terminal; nothing when there is none.
std::optional<ScreenRun> runScreen(const kova::Options& options,
                                   kova::ControllerEnvironment environment) {
  auto terminal = kova::PosixTerminal::openControlling();
  if (!terminal) {
    writeStderr("kova4: no controlling terminal; run it from a terminal window or console.\n");
    return std::nullopt;
  }

  ScreenRun run;
  std::string warning;  // the journal's, printed once the terminal is back
  {
    kova::TextConsole console(*terminal,
                              kova::colourModeFor(std::getenv("COLORTERM"), options.palette));
    kova::SerialLink link(portTable(), [&console] { console.checkBreak(); });
    kova::ScreenJournal journal(options, portTable(), link, environment);

    // Redirected means to a file or to any device but this terminal.
    environment.reportToConsole = terminal->isSameTerminal(STDOUT_FILENO);
    environment.promptAllowed =
        environment.reportToConsole && terminal->isSameTerminal(STDIN_FILENO);
    environment.writeStdout = writeStdout;

    kova::Controller controller(console, link, environment);
    try {
      run.exitCode = controller.run();
    } catch (const kova::TerminationRequest& request) {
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
  terminal->release();
  if (!warning.empty()) writeStderr(warning);
  return run;
}

// Ends by the signal that asked for the end, now that the terminal is back.
int endBy(const ScreenRun& run) {
  if (run.endSignal != 0) {
    std::signal(run.endSignal, SIG_DFL);
    std::raise(run.endSignal);
  }
  return run.exitCode;
}

// The program against a unit it simulates itself on a pseudo-terminal; the
// port table and the machine's devices are never looked at.
int runSimulated(const kova::Options& options) {
  std::optional<kova::SimulatedLine> line;
  try {
    line.emplace();
  } catch (const std::system_error& error) {
    writeStderr(std::string("kova4: --simulate: ") + error.what() + "\n");
    return 1;
  }
  kova::ControllerEnvironment environment;
  environment.portDevice = kova::PortDevice{line->devicePath(), std::string(kSimulatedPortName)};
  environment.setupFile = options.setup;
  const bool example = !options.setup && !kova::SetupFile::presentIn(environment.setupDirectory);
  if (example) environment.setupBytes = std::string(kova::kExampleSetupBytes);

  const std::optional<ScreenRun> run = runScreen(options, environment);
  if (!run) return 1;
  line->stop();
  const bool toTerminal = ::isatty(STDOUT_FILENO) == 1;
  // Ended by a signal, the program writes nothing more to a terminal, which
  // may have stopped reading: the signal asked for the end now.
  if (run->endSignal != 0 && toTerminal) return endBy(*run);
  // The list goes under the screen the program leaves, not over it.
  if (toTerminal) writeStdout(kova::Renderer::belowScreenSequence());
  if (run->stop) {
    writeStderr(kova::screenStopLine(*run->stop, false, [](kova::ErrorCode) { return ""; }));
  }
  writeStdout(kova::simulationReport(line->received(), run->settings.wordsPerHz, example));
  if (const std::uint64_t dropped = line->droppedBytes(); dropped > 0) {
    writeStdout("kova4: " + std::to_string(dropped) +
                " more bytes reached the simulated unit after those listed.\n");
  }
  return endBy(*run);
}

int runOnPort(const kova::Options& options) {
  kova::ControllerEnvironment environment;
  environment.setupFile = options.setup;
  if (options.port) environment.portDevice = kova::portDeviceAt(*options.port);

  const std::optional<ScreenRun> run = runScreen(options, environment);
  if (!run) return 1;
  if (run->stop) {
    // After the report and the key prompt: what the port meant on this
    // machine, or which file and why.
    const kova::PortRequest request{run->settings.portText, options.port, run->consoleRefused,
                                    run->deviceRefused};
    writeStderr(
        kova::screenStopLine(*run->stop, run->portFailure.has_value(), [&](kova::ErrorCode code) {
          return kova::portStopHint(code, request, portTable().describePorts(), userName());
        }));
  }
  return endBy(*run);
}

// The trim screen of the binary units, on the controlling terminal: against
// the unit on the port, or with --simulate against one simulated here.
int runTrim(const kova::Options& options) {
  if (!kova::trimOptionsUsable(options, writeStderr)) return kova::kExitUsage;
  kova::SimulatedBinaryUnit simulated(0);
  std::optional<kova::SimulatedLine> line;
  if (options.simulate) {
    try {
      line.emplace([&simulated](std::string_view arrived) { return simulated.answer(arrived); });
    } catch (const std::system_error& error) {
      writeStderr(std::string("kova4: --simulate: ") + error.what() + "\n");
      return 1;
    }
  }
  auto terminal = kova::PosixTerminal::openControlling();
  if (!terminal) {
    writeStderr("kova4: no controlling terminal; run it from a terminal window or console.\n");
    return 1;
  }
  kova::TrimRunEnvironment environment{
      portTable(),
      kova::colourModeFor(std::getenv("COLORTERM"), options.palette),
      terminal->isSameTerminal(STDOUT_FILENO) && terminal->isSameTerminal(STDIN_FILENO),
      {},
      line ? line->devicePath() : std::string()};
  environment.portHint = [](kova::ErrorCode code, const kova::PortRequest& request) {
    return kova::portStopHint(code, request, portTable().describePorts(), userName());
  };
  const kova::TrimRunResult run = kova::runTrimScreen(*terminal, options, environment);
  terminal->release();
  if (line) line->stop();
  const bool toTerminal = ::isatty(STDOUT_FILENO) == 1;
  if (run.endSignal != 0) {
    std::signal(run.endSignal, SIG_DFL);
    std::raise(run.endSignal);
    return 128 + run.endSignal;
  }
  writeStderr(run.summary);
  if (line) {
    if (toTerminal) writeStdout(kova::Renderer::belowScreenSequence());
    writeStdout(simulated.report());
  }
  return run.exitCode;
}

int listPorts() {
  if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
    writeStderr(std::string(kova::closedOutputMessage("--list-ports", "the port list")));
    return kova::kExitStop;
  }
  const std::vector<kova::PortDescription> ports = portTable().describePorts();
  if (ports.empty()) {
    writeStderr("kova4: this machine has no serial port (none in " KOVA_SYS_CLASS_TTY
                " has a driver); --port DEVICE opens any other terminal device.\n");
    return 0;
  }
  if (!kova::writeAll(STDOUT_FILENO, kova::portListText(ports), [](long) { return false; })) {
    writeStderr(std::string(kova::unwrittenOutputMessage("the port list")));
    return kova::kExitStop;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return kova::runProgram(
      std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)),
      kova::ProgramModes{runOnPort, runSimulated, runTrim, listPorts, runScript, writeStdout,
                         writeStderr});
}
