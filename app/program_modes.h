#pragma once

// The command line's choice of mode, shared by the Linux and the Windows
// program: each supplies the modes that touch its terminal and its ports.

#include <span>
#include <string_view>

#include "app/command_line.h"

namespace kova {

struct ProgramModes {
  int (*screen)(const Options&);       // the full-screen program on the unit's port
  int (*simulated)(const Options&);    // --simulate
  int (*trim)(const Options&);         // --binary alone, with or without --simulate
  int (*listPorts)();                  // --list-ports
  int (*script)(const Options&);       // --send, --status and the other script modes
  void (*writeOut)(std::string_view);  // standard output
  void (*writeErr)(std::string_view);  // standard error
};

// Reads the arguments after the program name and runs the mode they name. A
// usage error is reported on standard error with kExitUsage before anything
// is opened or the terminal is touched.
int runProgram(std::span<const char* const> args, const ProgramModes& modes);

}  // namespace kova
