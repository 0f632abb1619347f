/*
 * Chooses whether a run keeps a journal and where, and ties the link's records to it. The mode's
 * name decides first: an empty one, like --no-journal, gives a journal made by Journal::none(), so
 * callers get a RunJournal in either case and need no null check.
 */
#include "script/run_journal.h"

#include <csignal>

namespace kova {

// journal is declared before link and so is built first; link takes the member, since `kept` has
// been moved from. The lambda owns its table, so the caller's may go.
RunJournal::RunJournal(Journal kept, std::string_view mode, PortTable table)
    : journal(std::move(kept)),
      link(journal, std::string(mode),
           [table = std::move(table)](const std::string& path) { return table.stableName(path); }) {
}

std::string_view journalModeOf(const Options& options) {
  switch (options.mode) {
    case Mode::kScreen:
      return "screen";
    case Mode::kTrim:
      return "trim";
    case Mode::kSend:
      return "send";
    case Mode::kStatus:
      // --binary --status is recorded as "binary", like the other offset commands.
      return options.binary ? "binary" : "status";
    case Mode::kOffset:
    case Mode::kStore:
      return "binary";
    case Mode::kProbe:
      return "probe";
    case Mode::kCalibrate:
      // Without --binary the calibration works from the setup file and opens no port, hence no
      // name.
      return options.binary ? "calibrate" : "";
    default:
      return "";
  }
}

std::unique_ptr<RunJournal> journalFor(const Options& options, PortTable table) {
  const std::string_view mode = journalModeOf(options);
  if (options.noJournal || mode.empty()) {
    return std::make_unique<RunJournal>(Journal::none(), mode, std::move(table));
  }
  std::string path = options.journal ? *options.journal : defaultJournalPath();
  return std::make_unique<RunJournal>(Journal(std::move(path), systemJournalFile()), mode,
                                      std::move(table));
}

std::string signalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace kova
