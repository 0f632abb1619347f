// The script modes' signals on Windows: Ctrl-C and Ctrl-Break are the
// interrupt, a closed console window, a log-off or a shutdown the end. The
// handler only records them; checkScriptSignals acts on them between whole
// commands, as on POSIX systems.

#include <windows.h>

#include <atomic>
#include <csignal>

#include "script/script_signals.h"
#include "console/termination.h"

namespace kova {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> ending{0};

// Windows ends the process once the handler of a closing event returns:
// it waits a while, so that the port is given back first.
constexpr DWORD kClosingGraceMs = 4000;

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      interrupted = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
      ending = SIGHUP;
      ::Sleep(kClosingGraceMs);
      return TRUE;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      ending = SIGTERM;
      ::Sleep(kClosingGraceMs);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void installScriptSignals() {
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void checkScriptSignals() {
  if (const int signal = ending.exchange(0); signal != 0) throw TerminationRequest{signal};
  if (interrupted.exchange(false)) throw TerminationRequest{SIGINT};
}

// The handler goes: Ctrl-C, Ctrl-Break and a closed window end the program
// at once from now on, as Windows ends a console program; one that came
// since the last check is acted on here.
void endScriptSignals() {
  ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  checkScriptSignals();
}

}  // namespace kova
