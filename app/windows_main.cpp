// kova4 for Windows: the command line and the modes as main.cpp runs them,
// with the system's COM ports and console events. The full-screen program
// needs a console implementation of the terminal seam, which this build
// does not have yet: it says so and ends.

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>  // _fmode

#include <csignal>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/port_list_text.h"
#include "app/script_modes.h"
#include "app/script_signals.h"
#include "app/standard_descriptors.h"
#include "console/termination.h"
#include "serial/port_table.h"
#include "serial/serial_platform.h"
#include "stop/write_all.h"

namespace {

constexpr int kStdout = 1;
constexpr int kStderr = 2;

void writeAll(int fd, std::string_view text) {
  kova::writeAll(fd, text, [](long) { return false; });
}
void writeStdout(std::string_view text) {
  writeAll(kStdout, text);
}
void writeStderr(std::string_view text) {
  writeAll(kStderr, text);
}

// A console event that asked for the end: the port is back; the status
// tells which event, as 128 + the signal number does on POSIX systems.
int runScript(const kova::Options& options) {
  kova::fillStandardDescriptors();
  kova::installScriptSignals();
  const kova::ScriptEnvironment environment{kova::PortTable{},      ".",
                                            kova::checkScriptSignals, writeStdout,
                                            writeStderr,            kova::systemSerialPlatform()};
  try {
    return options.mode == kova::Mode::kSend ? kova::runSend(options, environment)
                                             : kova::runStatus(options, environment);
  } catch (const kova::TerminationRequest& request) {
    return 128 + request.signal;
  }
}

int listPorts() {
  const std::vector<kova::PortDescription> ports = kova::PortTable{}.describePorts();
  if (ports.empty()) {
    writeStderr(
        "kova4: this machine has no serial port (none in HARDWARE\\DEVICEMAP\\SERIALCOMM); "
        "--port COMn opens any other.\n");
    return 0;
  }
  writeStdout(kova::portListText(ports));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Files and the standard streams carry bytes as they are: no CR LF
  // translation and no end of file at a 0x1A byte (the setup file's own
  // rules decide about both).
  _fmode = _O_BINARY;
  for (int fd = 0; fd <= 2; ++fd) ::_setmode(fd, _O_BINARY);
  const kova::ParsedOptions parsed = kova::parseOptions(
      std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!parsed.options) {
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
    case kova::Mode::kListPorts:
      return listPorts();
    case kova::Mode::kScreen:
      writeStderr(
          "kova4: the full-screen program (and --simulate) is not in this Windows build yet; "
          "--send, --status and --list-ports are (see kova4 --help).\n");
      return 1;
    case kova::Mode::kSend:
    case kova::Mode::kStatus:
      return runScript(options);
  }
  return kova::kExitUsage;
}
