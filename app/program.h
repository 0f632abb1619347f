#pragma once

// The program, written once for every system: the command line read and the
// mode it names run. Each system's main fills a Platform and calls runProgram.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/renderer.h"
#include "console/terminal_port.h"
#include "serial/port_hint.h"
#include "serial/port_table.h"
#include "serial/serial_platform.h"
#include "stop/error_code.h"

namespace kova {

// The terminal the full-screen program runs on, and how it may be used.
struct ScreenTerminal {
  std::unique_ptr<TerminalPort> port;  // none: the program has no terminal
  ColourMode colours = ColourMode::kPalette;
  bool reportToConsole = true;  // standard output is this terminal
  bool promptAllowed = true;    // standard input and output are both this terminal
};

// What the program needs of the system it runs on.
struct Platform {
  void (*writeOut)(std::string_view);       // standard output
  void (*writeErr)(std::string_view);       // standard error
  bool (*writeOutWhole)(std::string_view);  // standard output; false when not all of it went
  bool (*outputOpen)();                     // standard output leads somewhere
  // Standard output shows below the screen: a simulated unit's list then
  // starts below it, and an ending signal leaves the list unwritten.
  bool (*outputBelowScreen)();
  PortTable (*portTable)();
  std::string (*portHint)(ErrorCode, const PortRequest&);  // what the port is here
  ScreenTerminal (*openTerminal)(bool palette);
  // Ends the program by the signal that asked for the end (where the system
  // can), or returns the exit status that tells it.
  int (*endBySignal)(int signal);
  std::string_view noTerminal;  // the message when there is no terminal
  std::string_view noPorts;     // the message of --list-ports when there is no port
};

// Reads the arguments after the program name and runs the mode they name. A
// usage error is reported on standard error with kExitUsage before anything
// is opened or the terminal is touched.
int runProgram(std::span<const char* const> args, const Platform& platform);

}  // namespace kova
