// kova4 for Windows: the command line and the modes as main.cpp runs them,
// on the Windows console, the system's COM ports and its console events.

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>  // _fmode

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/port_list_text.h"
#include "app/program_modes.h"
#include "app/screen_journal.h"
#include "app/screen_stop_line.h"
#include "app/script_dispatch.h"
#include "app/simulation_report.h"
#include "app/standard_descriptors.h"
#include "app/trim_run.h"
#include "app/windows/standard_streams.h"
#include "console/termination.h"
#include "console/text_console.h"
#include "console/windows/terminal.h"
#include "controller/controller.h"
#include "script/closed_output.h"
#include "script/options.h"
#include "script/script_modes.h"
#include "script/script_signals.h"
#include "serial/port_hint.h"
#include "serial/port_table.h"
#include "serial/serial_link.h"
#include "serial/serial_platform.h"
#include "serial/simulated_line.h"
#include "stop/windows/utf8_text.h"
#include "unit/setup_file.h"
#include "unit/simulated_binary_unit.h"

namespace {

// A console shows the text as it is; a file or pipe takes it with CR LF.
void writeStdout(std::string_view text) {
  kova::writeStandardOutput(text);
}
void writeStderr(std::string_view text) {
  kova::writeStandardError(text);
}

// The line after a port stop. A COM port that cannot be taken is open in
// another program: Windows has no group that grants serial ports.
std::string portHint(kova::ErrorCode code, const kova::PortRequest& request) {
  if (code == kova::ErrorCode::kPermissionDenied) {
    const std::string what = request.device ? *request.device : "COM" + request.portText;
    return "kova4: " + what +
           " could not be taken: another program has it open (kova4 --list-ports lists the "
           "ports).\n";
  }
  std::string hint = kova::portStopHint(code, request, kova::PortTable{}.describePorts(), "");
  if (code == kova::ErrorCode::kDeviceUnavailable) {
    hint +=
        "kova4: Device Manager shows each adapter's COM number under Ports (COM & LPT); "
        "kova4 --port COMn opens it.\n";
  }
  return hint;
}

// A console event that asked for the end: the port is back; the status
// tells which event, as 128 + the signal number does on POSIX systems.
int runScript(const kova::Options& options) {
  const kova::ClosedDescriptors closed = kova::fillStandardDescriptors();
  kova::installScriptSignals();
  const auto writeOutWhole = [](std::string_view text) { return kova::writeStandardOutput(text); };
  kova::ScriptEnvironment environment{
      kova::PortTable{}, ".",         kova::checkScriptSignals,
      writeStdout,       writeStderr, kova::systemSerialPlatform(),
      writeOutWhole,     portHint,    closed.out};
  try {
    return kova::runScriptMode(options, std::move(environment));
  } catch (const kova::TerminationRequest& request) {
    return 128 + request.signal;
  }
}

// Row 5 for the simulated unit, in place of a device name.
constexpr std::string_view kSimulatedPortName = "simulator";

// How a run of the full-screen program ended.
struct ScreenRun {
  int exitCode = 0;
  int endSignal = 0;  // the console event that asked for the end, as a signal; 0 for none
  std::optional<kova::ErrorCode> portFailure;
  std::optional<kova::FatalStop> stop;  // the stop that ended it
  kova::Settings settings;
};

// The full-screen program on the process's console; nothing when there is none.
std::optional<ScreenRun> runScreen(const kova::Options& options,
                                   kova::ControllerEnvironment environment) {
  auto terminal = kova::WindowsTerminal::openConsole();
  if (!terminal) {
    writeStderr(
        "kova4: no console; run it from a console window (cmd, PowerShell, Windows Terminal).\n");
    return std::nullopt;
  }

  ScreenRun run;
  std::string warning;  // the journal's, printed once the console is back
  {
    // The console's own sixteen colours.
    kova::TextConsole console(*terminal, kova::ColourMode::kPalette);
    kova::SerialLink link(kova::PortTable{}, [&console] { console.checkBreak(); });
    kova::ScreenJournal journal(options, kova::PortTable{}, link, environment);

    // Redirected means to a file, a pipe or any device but the console.
    environment.reportToConsole = kova::WindowsTerminal::isConsole(STD_OUTPUT_HANDLE);
    environment.promptAllowed =
        environment.reportToConsole && kova::WindowsTerminal::isConsole(STD_INPUT_HANDLE);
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

int endBy(const ScreenRun& run) {
  return run.endSignal != 0 ? 128 + run.endSignal : run.exitCode;
}

// The program against a unit it simulates itself on a named pipe; no COM
// port is looked at.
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
  if (options.port) environment.portDevice = kova::PortDevice{*options.port, *options.port};

  const std::optional<ScreenRun> run = runScreen(options, environment);
  if (!run) return 1;
  if (run->stop) {
    const kova::PortRequest request{run->settings.portText, options.port};
    writeStderr(
        kova::screenStopLine(*run->stop, run->portFailure.has_value(),
                             [&](kova::ErrorCode code) { return portHint(code, request); }));
  }
  return endBy(*run);
}

// The trim screen of the binary units on the process's console: against the
// unit on the COM port, or with --simulate against one simulated here.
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
  auto terminal = kova::WindowsTerminal::openConsole();
  if (!terminal) {
    writeStderr(
        "kova4: no console; run it from a console window (cmd, PowerShell, Windows Terminal).\n");
    return 1;
  }
  kova::TrimRunEnvironment environment{kova::PortTable{},
                                       kova::ColourMode::kPalette,
                                       kova::WindowsTerminal::isConsole(STD_OUTPUT_HANDLE) &&
                                           kova::WindowsTerminal::isConsole(STD_INPUT_HANDLE),
                                       {},
                                       line ? line->devicePath() : std::string()};
  environment.portHint = portHint;
  const kova::TrimRunResult run = kova::runTrimScreen(*terminal, options, environment);
  terminal->release();
  if (line) line->stop();
  if (run.endSignal != 0) return 128 + run.endSignal;
  writeStderr(run.summary);
  if (line) writeStdout(simulated.report());
  return run.exitCode;
}

int listPorts() {
  if (::_get_osfhandle(1) == -1) {
    writeStderr(std::string(kova::closedOutputMessage("--list-ports", "the port list")));
    return kova::kExitStop;
  }
  const std::vector<kova::PortDescription> ports = kova::PortTable{}.describePorts();
  if (ports.empty()) {
    writeStderr(
        "kova4: this machine has no serial port (none in HARDWARE\\DEVICEMAP\\SERIALCOMM); "
        "--port COMn opens any other.\n");
    return 0;
  }
  if (!kova::writeStandardOutput(kova::portListText(ports))) {
    writeStderr(std::string(kova::unwrittenOutputMessage("the port list")));
    return kova::kExitStop;
  }
  return 0;
}

}  // namespace

// The wide entry point: the arguments as typed, whatever the ANSI code
// page, kept in UTF-8 from here on.
int wmain(int argc, wchar_t** argv) {
  // Files and the standard streams carry bytes as they are: no CR LF
  // translation and no end of file at a 0x1A byte (the setup file's own
  // rules decide about both; the standard streams add their CR themselves).
  _fmode = _O_BINARY;
  for (int fd = 0; fd <= 2; ++fd) ::_setmode(fd, _O_BINARY);
  std::vector<std::string> texts;
  for (int i = 1; i < argc; ++i) texts.push_back(kova::utf8FromWide(argv[i]));
  std::vector<const char*> args;
  for (const std::string& text : texts) args.push_back(text.c_str());
  return kova::runProgram(args, kova::ProgramModes{runOnPort, runSimulated, runTrim, listPorts,
                                                   runScript, writeStdout, writeStderr});
}
