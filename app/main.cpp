// kova4: sets the output frequency of an FE-5650A or FE-5680A rubidium
// frequency standard over a serial line. Without options the setup file
// KOVA.SET in the current directory says everything; the options add modes
// beside the full-screen program (app/options.h).

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/port_device.h"
#include "app/script_modes.h"
#include "app/script_signals.h"
#include "app/standard_descriptors.h"
#include "console/posix_terminal.h"
#include "console/termination.h"
#include "console/text_console.h"
#include "controller/controller.h"
#include "serial/port_table.h"
#include "serial/serial_link.h"

#ifndef KOVA_SYS_CLASS_TTY
#define KOVA_SYS_CLASS_TTY "/sys/class/tty"
#endif
#ifndef KOVA_DEV_DIR
#define KOVA_DEV_DIR "/dev"
#endif

namespace {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void writeStdout(std::string_view text) { writeAll(STDOUT_FILENO, text); }
void writeStderr(std::string_view text) { writeAll(STDERR_FILENO, text); }

// --send and --status: no terminal is opened, nothing is read from standard
// input. A signal that asked for the end ends the program by that signal once
// the port has been given back.
int runScript(const kova::Options& options) {
  kova::fillStandardDescriptors();
  kova::installScriptSignals();
  const kova::ScriptEnvironment environment{
      kova::PortTable(kova::PortTableRoots{KOVA_SYS_CLASS_TTY, KOVA_DEV_DIR}), ".",
      kova::checkScriptSignals, writeStdout, writeStderr, kova::posixSerialPlatform()};
  try {
    return options.mode == kova::Mode::kSend ? kova::runSend(options, environment)
                                             : kova::runStatus(options, environment);
  } catch (const kova::TerminationRequest& request) {
    std::signal(request.signal, SIG_DFL);
    std::raise(request.signal);
    return 128 + request.signal;  // reached only while the signal is blocked
  }
}

// The full-screen program on the controlling terminal.
int runScreen(const kova::Options& options) {
  auto terminal = kova::PosixTerminal::openControlling();
  if (!terminal) {
    std::fputs("kova4: no controlling terminal; run it from a terminal window or console.\n",
               stderr);
    return 1;
  }

  int exitCode = 0;
  int endSignal = 0;
  {
    kova::TextConsole console(*terminal);
    kova::SerialLink link(kova::PortTable(kova::PortTableRoots{KOVA_SYS_CLASS_TTY, KOVA_DEV_DIR}),
                          [&console] { console.checkBreak(); });

    kova::ControllerEnvironment environment;
    // Redirected means to a file or to any device but this terminal.
    environment.reportToConsole = terminal->isSameTerminal(STDOUT_FILENO);
    environment.promptAllowed =
        environment.reportToConsole && terminal->isSameTerminal(STDIN_FILENO);
    environment.writeStdout = writeStdout;
    environment.setupFile = options.setup;
    if (options.port) environment.portDevice = kova::portDeviceAt(*options.port);

    kova::Controller controller(console, link, environment);
    try {
      exitCode = controller.run();
    } catch (const kova::TerminationRequest& request) {
      endSignal = request.signal;
    }
    try {
      link.close();  // already closed by every end of the run; this only makes sure
    } catch (...) {
    }
    console.release();
  }
  terminal->release();
  terminal.reset();

  if (endSignal != 0) {
    // End by the signal that asked for the end, now that the terminal is back.
    std::signal(endSignal, SIG_DFL);
    std::raise(endSignal);
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  const kova::ParsedOptions parsed =
      kova::parseOptions(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!parsed.options) {
    // Nothing is opened and the terminal is untouched.
    std::fprintf(stderr, "kova4: %s (see kova4 --help)\n", parsed.error.c_str());
    return kova::kExitUsage;
  }
  const kova::Options& options = *parsed.options;
  switch (options.mode) {
    case kova::Mode::kHelp:
      writeStdout(kova::usageText());
      return 0;
    case kova::Mode::kVersion:
      writeStdout("kova4 " + std::string(kova::versionText()) + "\n");
      return 0;
    case kova::Mode::kScreen:
      return runScreen(options);
    case kova::Mode::kSend:
    case kova::Mode::kStatus:
      return runScript(options);
    default:
      break;
  }
  std::fputs("kova4: this mode is not built yet\n", stderr);
  return 2;
}
