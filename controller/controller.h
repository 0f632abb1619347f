#pragma once

// The program flow: start-up, the redraw sequence, the entry loop, the help
// detour, quitProgram, and the one handler that ends the program after a
// fatal stop.

#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/help_pages.h"
#include "console/main_screen.h"
#include "controller/entry_loop.h"
#include "controller/settings.h"
#include "controller/stream_slot.h"
#include "controller/trap_boundary.h"
#include "serial/serial_link.h"

namespace kova {

struct ControllerEnvironment {
  std::string setupDirectory = ".";  // where "KOVA.SET" is looked for
  // Standard input and output are both terminals: a fatal stop prompts for a key.
  bool promptAllowed = true;
  // Standard output is the console's terminal: the fatal report goes through
  // the console at its cursor; otherwise it goes to writeStdout.
  bool reportToConsole = true;
  std::function<void(std::string_view)> writeStdout;
};

class Controller {
 public:
  Controller(Console& console, SerialLink& link, ControllerEnvironment environment);

  // Runs the program to its end and returns the exit code (0 for every end the
  // program defines). A TerminationRequest from the console propagates after
  // the stream slot has been closed.
  int run();

 private:
  void startUp();
  void redrawMainScreen();
  void quitProgram();
  void closeStreamsAfterStop();
  void closeStreamsQuietly();

  Console& console_;
  SerialLink& link_;
  ControllerEnvironment environment_;
  TrapBoundary boundary_;  // the step-boundary check the screens call too
  MainScreen screen_;
  HelpPages helpPages_;
  EntryLoop entryLoop_;
  StreamSlot slot_;  // the setup file during start-up, the serial link after it
  Settings settings_;
};

}  // namespace kova
