// kova4 for Windows: what the program needs of the Windows console, the
// system's COM ports and its console events; app/program.h runs it.

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>  // _fmode

#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "console/windows/terminal.h"
#include "stop/windows/standard_streams.h"
#include "stop/windows/utf8_text.h"

namespace {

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

// The process's console, in its own sixteen colours; redirected means to a
// file, a pipe or any device but the console.
kova::ScreenTerminal openTerminal(bool /*palette*/) {
  auto terminal = kova::WindowsTerminal::openConsole();
  if (!terminal) return {};
  const bool toConsole = kova::WindowsTerminal::isConsole(STD_OUTPUT_HANDLE);
  const bool fromConsole = kova::WindowsTerminal::isConsole(STD_INPUT_HANDLE);
  return {std::move(terminal), kova::ColourMode::kPalette, toConsole, toConsole && fromConsole};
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
  const kova::Platform platform{
      [](std::string_view text) { kova::writeStandardOutput(text); },
      [](std::string_view text) { kova::writeStandardError(text); }, kova::writeStandardOutput,
      [] { return ::_get_osfhandle(1) != -1; },
      // The screen was drawn in a screen buffer of the program's own; the
      // user's comes back as it was, and the list follows what was there.
      [] { return false; }, [] { return kova::PortTable{}; }, portHint, openTerminal,
      // The status tells which console event asked for the end, as 128 + the
      // signal number does on POSIX systems.
      [](int signal) { return 128 + signal; },
      "kova4: no console; run it from a console window (cmd, PowerShell, Windows Terminal).\n",
      "kova4: this machine has no serial port (none in HARDWARE\\DEVICEMAP\\SERIALCOMM); "
      "--port COMn opens any other.\n"};
  return kova::runProgram(args, platform);
}
