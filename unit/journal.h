#pragma once

// The journal: a file of records, one line each (unit/journal_record.h), of
// every exchange with a unit. It is opened, with its folder, when the first
// record comes; each record is one write to a file opened for appending, so
// programs on two ports never mix their lines. Before a record would take
// the file past kJournalLimit, the file is moved to "<path>.1" (replacing
// the one there) and a new one begun.
//
// A journal that cannot be written never stops or delays a command: its
// first failure gives one warning and nothing more is recorded in the run.
// The warning goes to the sink when there is one, and is kept otherwise (the
// full-screen program prints it once the terminal is given back).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "unit/journal_file.h"
#include "unit/journal_record.h"

namespace kova {

inline constexpr std::uint64_t kJournalLimit = 4 * 1024 * 1024;

// "2027-01-02T15:30:12.345Z".
std::string journalTime(std::chrono::system_clock::time_point time);

class Journal {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // A journal at `path`; an empty path records nothing and warns once, at
  // the first record, that there is no place for it.
  Journal(std::string path, std::unique_ptr<JournalFile> file, Clock clock = {},
          std::uint64_t limit = kJournalLimit);
  // A journal that records nothing and never warns (--no-journal).
  static Journal none();

  Journal(Journal&&) = default;
  Journal& operator=(Journal&&) = default;

  // Fills in the time and the process id, and appends the record; with
  // `durable`, the record is on disk when this returns.
  void write(JournalRecord record, bool durable = false);

  // Where a warning goes; unset, it is kept for takeWarning.
  void setWarningSink(std::function<void(std::string_view)> sink);
  // The warning kept, taken; "" for none.
  std::string takeWarning();

  bool enabled() const { return enabled_; }
  const std::string& path() const { return path_; }

 private:
  Journal() = default;
  bool ready(std::size_t adding);
  void fail(const std::string& why);

  std::string path_;
  std::unique_ptr<JournalFile> file_;
  Clock clock_;
  std::uint64_t limit_ = kJournalLimit;
  long long pid_ = 0;
  bool enabled_ = false;
  bool open_ = false;
  std::uint64_t size_ = 0;  // as far as this program knows
  std::function<void(std::string_view)> sink_;
  std::string warning_;
};

}  // namespace kova
