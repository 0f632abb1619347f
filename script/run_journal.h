#pragma once

// The journal a run keeps, as the command line asks: --journal FILE, none
// with --no-journal (or for --history, which only reads it), the default
// place otherwise; and the link's records in it under the run's mode.

#include <memory>
#include <string>
#include <string_view>

#include "script/options.h"
#include "serial/port_table.h"
#include "unit/journal.h"
#include "unit/link_journal.h"

namespace kova {

struct RunJournal {
  RunJournal(Journal kept, std::string_view mode, PortTable table);
  RunJournal(const RunJournal&) = delete;
  RunJournal& operator=(const RunJournal&) = delete;

  Journal journal;
  LinkJournal link;  // the observer to give each link
};

// The mode as records name it: "screen", "trim", "send", "status",
// "binary", "probe", "calibrate"; "" for a run that talks to no unit.
std::string_view journalModeOf(const Options& options);

// The run's journal; a device is recorded by its stable name in `table`.
std::unique_ptr<RunJournal> journalFor(const Options& options, PortTable table);

// "SIGTERM", "SIGHUP", "SIGINT", or "signal 7".
std::string signalName(int signal);

}  // namespace kova
