#pragma once

// --history: the journal as a table, oldest first, and for each device the
// first value read from it, the last value stored in it, and the command
// that puts the first back. Only the journal's files are read; no port is
// opened.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/options.h"
#include "script/script_environment.h"
#include "unit/journal_record.h"

namespace kova {

// The table and the summary, built record by record.
class HistoryReport {
 public:
  // `devices`: the names a record's device may have to be shown (--port's
  // device and its stable name); empty shows every device.
  HistoryReport(std::vector<std::string> devices, std::function<void(std::string_view)> out);

  // One line of the journal; a line that is no record is counted and passed over.
  void take(std::string_view line);
  // The summary, after the last line.
  void finish();

  int shown() const { return shown_; }
  int unreadable() const { return unreadable_; }

 private:
  struct Value {
    std::string time;
    std::string text;     // "word 2ABB4D86 (8388608.00 Hz)", "offset -330 (-224.4 ppt)"
    std::string restore;  // the options that set it and store it
    bool afterChange = false;
  };
  struct Device {
    std::optional<Value> firstRead;
    std::optional<Value> lastStored;
    bool changed = false;  // a set or store was sent before any read
    std::string lastWord;  // the last word set, which E stores
  };

  bool wanted(const JournalRecord& record) const;
  void row(const JournalRecord& record);
  void account(const JournalRecord& result);

  std::vector<std::string> devices_;
  std::function<void(std::string_view)> out_;
  JournalRecord* pendingOf(long long pid);
  Device& deviceNamed(const std::string& name);

  std::vector<JournalRecord> pending_;  // each program's command awaiting its outcome
  std::vector<std::pair<std::string, Device>> summary_;  // in the order they first appear
  std::string lastDevice_;
  int shown_ = 0;
  int unreadable_ = 0;
};


// The command line that sets `restore` and stores it on `device`, quoted
// for a POSIX shell where it needs it.
std::string restoreCommand(std::string_view restore, std::string_view device);

}  // namespace kova
