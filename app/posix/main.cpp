// kova4: sets the output frequency of an FE-5650A or FE-5680A rubidium
// frequency standard over a serial line. Without options the setup file
// KOVA.SET in the current directory says everything; the options add modes
// beside the full-screen program (app/command_line.h). This is what the
// program needs of a POSIX system; app/program.h runs it.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "app/program.h"
#include "console/posix/terminal.h"
#include "console/terminal_colours.h"
#include "stop/write_all.h"

#ifndef KOVA_SYS_CLASS_TTY
#define KOVA_SYS_CLASS_TTY "/sys/class/tty"
#endif
#ifndef KOVA_DEV_DIR
#define KOVA_DEV_DIR "/dev"
#endif

namespace {

kova::PortTable portTable() {
  return kova::PortTable(kova::PortTableRoots{KOVA_SYS_CLASS_TTY, KOVA_DEV_DIR});
}

// A standard stream that refuses the text has nowhere else to send it.
bool writeAll(int fd, std::string_view text) {
  return kova::writeAll(fd, text, [](long) { return false; });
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

// The controlling terminal; redirected means to a file or to any device but it.
kova::ScreenTerminal openTerminal(bool palette) {
  auto terminal = kova::PosixTerminal::openControlling();
  if (!terminal) return {};
  const bool toTerminal = terminal->isSameTerminal(STDOUT_FILENO);
  const bool fromTerminal = terminal->isSameTerminal(STDIN_FILENO);
  return {std::move(terminal), kova::colourModeFor(std::getenv("COLORTERM"), palette), toTerminal,
          toTerminal && fromTerminal};
}

int endBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  return 128 + signal;  // reached only while the signal is blocked
}

}  // namespace

int main(int argc, char** argv) {
  const kova::Platform platform{
      [](std::string_view text) { writeAll(STDOUT_FILENO, text); },
      [](std::string_view text) { writeAll(STDERR_FILENO, text); },
      [](std::string_view text) { return writeAll(STDOUT_FILENO, text); },
      [] { return ::fcntl(STDOUT_FILENO, F_GETFD) != -1; },
      [] { return ::isatty(STDOUT_FILENO) == 1; },
      portTable,
      [](kova::ErrorCode code, const kova::PortRequest& request) {
        return kova::portStopHint(code, request, portTable().describePorts(), userName());
      },
      openTerminal,
      endBySignal,
      "kova4: no controlling terminal; run it from a terminal window or console.\n",
      "kova4: this machine has no serial port (none in " KOVA_SYS_CLASS_TTY
      " has a driver); --port DEVICE opens any other terminal device.\n"};
  return kova::runProgram(
      std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)), platform);
}
