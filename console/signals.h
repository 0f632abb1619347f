#pragma once

// Signal handling for the console. The handlers only record the signal and
// wake the program's poll through a self-pipe; the work happens in the
// program's flow (TextConsole::readArrivedKeys). A crash, or a signal such as
// SIGQUIT that ends the process at once, still restores the terminal: the
// handler writes a precomputed reset and the saved modes.

#include <termios.h>

#include <string_view>

#include "console/terminal_port.h"

namespace kova::signals {

// Installs the handlers (once per process). SIGPIPE is ignored.
void install();
// The read end of the self-pipe, readable when a signal has arrived.
int wakeFd();
// What arrived since the last call (drains the self-pipe).
TerminalEvents take();
// Whether something arrived that take() has not yet returned: no system call.
bool pending();
// Whether SIGTERM or SIGHUP arrived and take() has not yet returned it.
bool endRequested();
// Empties the self-pipe and leaves what arrived for take(): for a wait that
// must go on after a signal that does not concern it.
void clearWake();
// What a crash handler writes to `ttyFd` before dying: `reset` and the modes
// `saved`. `reset` must stay valid until disarmCrashRestore().
void armCrashRestore(int ttyFd, const termios& saved, std::string_view reset);
void disarmCrashRestore();
// Stops the process with SIGTSTP's default action; returns once continued.
void stopSelf();

}  // namespace kova::signals
