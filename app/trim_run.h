#pragma once

// The trim screen as the program runs it, the same on every system: the
// console on the terminal it is given, the unit on the port the options
// name (or on the simulated line), the flow to its end, and everything
// given back. The main of each system supplies the terminal and the hints.

#include <functional>
#include <string>
#include <string_view>

#include "console/renderer.h"
#include "console/terminal_port.h"
#include "script/options.h"
#include "serial/port_hint.h"
#include "serial/port_table.h"
#include "stop/error_code.h"

namespace kova {

struct TrimRunEnvironment {
  PortTable table;
  ColourMode colours = ColourMode::kPalette;
  // Standard input and output are the terminal: a failure at start waits for a key.
  bool promptAllowed = true;
  // The line after a port stop that says what the port is here (as the
  // script modes have it); unset or "": none.
  std::function<std::string(ErrorCode, const PortRequest&)> portHint;
  // The simulated unit's line; empty: the port of the options.
  std::string simulatedDevice;
};

struct TrimRunResult {
  int exitCode = 0;
  int endSignal = 0;    // the signal that asked for the end, 0 for none
  std::string summary;  // for standard error once the terminal is back
};

// Runs the trim screen on `terminal`, which the caller releases afterwards.
TrimRunResult runTrimScreen(TerminalPort& terminal, const Options& options,
                            const TrimRunEnvironment& environment);

// The offset's scale from --scale and --nominal; a usage error (exit status
// 2) is written to `writeErr` when they are no good, before any terminal is touched.
bool trimOptionsUsable(const Options& options,
                       const std::function<void(std::string_view)>& writeErr);

}  // namespace kova
