#pragma once

// Signals in the script modes. SIGINT, SIGTERM and SIGHUP are only noted
// when they arrive (console/signals.h); the check acts on them where the
// serial link looks for a break (before each byte of a command and on each
// pass of every wait), so a signal never cuts a command in half and the port
// is given back restored before the program ends by that signal.

namespace kova {

// Installs the handlers; call once, before the port is opened.
void installScriptSignals();

// Throws TerminationRequest for a signal that asked the program to end; a
// stop signal (Ctrl-Z) stops the process here until it is continued.
void checkScriptSignals();

// At the end of a mode: SIGINT, SIGTERM and SIGHUP get their default action
// back (those the parent left ignored stay so), so one that comes from now
// on ends the program at once, and one that came since the last check is
// acted on here, through checkScriptSignals. No signal goes unheeded.
void endScriptSignals();

}  // namespace kova
