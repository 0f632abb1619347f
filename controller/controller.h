#pragma once

// The program flow: start-up, the redraw sequence, the entry loop, the help
// detour, quitProgram, and the one handler that ends the program after a
// fatal stop.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/help_pages.h"
#include "console/main_screen.h"
#include "controller/entry_loop.h"
#include "unit/settings.h"
#include "unit/stream_slot.h"
#include "controller/trap_boundary.h"
#include "serial/serial_link.h"
#include "stop/error_code.h"
#include "stop/fatal_stop.h"

namespace kova {

// A serial device opened by its path instead of the setup file's COM port.
struct PortDevice {
  std::string path;       // what is opened
  std::string shownName;  // what row 5 names (fitted into the row)
};

struct ControllerEnvironment {
  std::string setupDirectory = ".";  // where "KOVA.SET" is looked for
  // This setup file instead of KOVA.SET in setupDirectory (--setup).
  std::optional<std::string> setupFile;
  // A setup file's bytes, read from memory instead of any file.
  std::optional<std::string> setupBytes;
  // This device instead of the setup file's COM port; the port text is still
  // read, but only the device is opened and shown.
  std::optional<PortDevice> portDevice;
  // Standard input and output are both terminals: a fatal stop prompts for a key.
  bool promptAllowed = true;
  // Standard output is the console's terminal: the fatal report goes through
  // the console at its cursor; otherwise it goes to writeStdout.
  bool reportToConsole = true;
  std::function<void(std::string_view)> writeStdout;
  // Told the settings once the setup file has been read (the journal takes
  // the ratio that gives a word's frequency).
  std::function<void(const Settings&)> settingsRead;
};

class Controller {
 public:
  // A port that takes no byte for kPortStallLimit stops the program with
  // "Device timeout", so the screen never freezes on a stuck adapter.
  Controller(Console& console, SerialLink& link, ControllerEnvironment environment);

  // Runs the program to its end and returns the exit code (0 for every end the
  // program defines). A TerminationRequest from the console propagates after
  // the stream slot has been closed.
  int run();

  // After run(): the settings read at start-up (all zero when that failed).
  const Settings& settings() const { return settings_; }
  // After run(): the stop that ended the run when the serial link's open
  // raised it ("Bad file name", "Device unavailable", "Permission denied" ...).
  std::optional<ErrorCode> portFailure() const { return portFailure_; }
  // After run(): the fatal stop that ended it, the break stop included; none
  // for every other end.
  const std::optional<FatalStop>& endingStop() const { return endingStop_; }

 private:
  void runFlow();
  [[nodiscard]] bool startUp();
  [[nodiscard]] bool redrawMainScreen();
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
  bool openingPort_ = false;
  std::optional<ErrorCode> portFailure_;
  std::optional<FatalStop> endingStop_;
};

}  // namespace kova
