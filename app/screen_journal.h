#pragma once

// The full-screen program's journal, for the Linux and the Windows program:
// each command recorded once it is in the port (the program reads nothing
// from the unit), with the frequency its word gives under the setup file;
// the simulated unit under its own name. A warning is kept until the
// terminal has been given back.

#include <memory>
#include <string>

#include "controller/controller.h"
#include "script/options.h"
#include "script/run_journal.h"
#include "serial/port_table.h"
#include "serial/serial_link.h"

namespace kova {

class ScreenJournal {
 public:
  // Watches `link`; `environment` is given the settings' hook.
  ScreenJournal(const Options& options, PortTable table, SerialLink& link,
                ControllerEnvironment& environment);
  // The run ended by `signal` (0: not by one): a command still in flight is its outcome.
  void ended(int signal);
  // The warning to print once the terminal is back; "" for none.
  std::string warning() { return journal_->journal.takeWarning(); }

 private:
  std::unique_ptr<RunJournal> journal_;
};

}  // namespace kova
