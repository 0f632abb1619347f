// The journal's writer on real files: its place, its mode, one line per
// record from two programs at once, the move to journal.1, and every kind
// of failure ending in one warning.

#include "unit/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kova {
namespace {

using test::TempDir;

// Runs the journal's writer on real files in temporary folders, and on a file object whose calls
// fail on demand. Records go through Journal::write, which fills in time and pid; the files are
// then read back line by line and decoded. Two tests fork a pair of writers on one path, to check
// that lines stay whole and that a full file is moved once. A failure must show as one warning,
// handed to a sink or kept for takeWarning, with recording off afterwards.
std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

JournalRecord record(std::string bytes) {
  JournalRecord r;
  r.device = "/dev/ttyUSB0";
  r.mode = "send";
  r.event = "send";
  r.add("bytes", std::move(bytes));
  return r;
}

// The size of the record's line as the journal writes it: time and pid filled in.
std::size_t writtenSize(JournalRecord r) {
  // The moment does not matter: the time is written at a fixed width of 24 characters, so a record
  // written later by this process has the same size.
  r.time = journalTime(std::chrono::system_clock::now());
  r.pid = ::getpid();
  return encodeRecord(r).size();
}

Journal::Clock fixedClock() {
  return [] {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1798903812345));
  };
}

TEST(JournalTime, UtcToTheMillisecond) {
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  EXPECT_EQ(journalTime(system_clock::time_point()), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(journalTime(system_clock::time_point(milliseconds(1798903812345))),
            "2027-01-02T15:30:12.345Z");
  // One millisecond before 29 February 2000 starts; the next case adds a whole day to that start
  // and so lands on 1 March.
  EXPECT_EQ(journalTime(system_clock::time_point(milliseconds(951782399999))),
            "2000-02-28T23:59:59.999Z");
  EXPECT_EQ(journalTime(system_clock::time_point(milliseconds(951782400000 + 86400000))),
            "2000-03-01T00:00:00.000Z");  // past a leap day
}

TEST(JournalPlace, DefaultPathFromTheEnvironment) {
  struct Case {
    const char* state;
    const char* home;
    const char* path;
  };
  // XDG_STATE_HOME wins when it is an absolute path; unset, empty or relative, it is passed over
  // for HOME. A relative HOME is no use either, and the empty path says that there is no place.
  for (const Case& c : {Case{"/s", "/h", "/s/kova4/journal"},
                        Case{nullptr, "/root", "/root/.local/state/kova4/journal"},
                        Case{"", "/h", "/h/.local/state/kova4/journal"},
                        Case{"relative", "/h", "/h/.local/state/kova4/journal"},
                        Case{nullptr, nullptr, ""}, Case{nullptr, "relative", ""}}) {
    const auto variable = [&](const char* name) -> std::optional<std::string> {
      const char* value = std::string_view(name) == "XDG_STATE_HOME" ? c.state
                          : std::string_view(name) == "HOME"         ? c.home
                                                                     : nullptr;
      // Unset and empty are kept apart, as in a real environment: a null pointer becomes no value,
      // an empty text an empty string.
      if (value == nullptr) return std::nullopt;
      return std::string(value);
    };
    EXPECT_EQ(defaultJournalPath(variable), c.path) << (c.state ? c.state : "-");
  }
}

TEST(Journal, CreatedWithItsFoldersOnTheFirstRecordPrivate) {
  TempDir dir;
  const std::string path = dir.path() + "/state/kova4/journal";
  Journal journal(path, systemJournalFile(), fixedClock());
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/state")) << "nothing before a record";
  journal.write(record("S\r"));
  journal.write(record("E\r"), true);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  ASSERT_EQ(::stat((dir.path() + "/state/kova4").c_str(), &st), 0);
  // Group and others must have no rights at all; the owner's bits are not tested.
  EXPECT_EQ(st.st_mode & 0077, 0) << "a folder of the user's own";
  const std::vector<std::string> lines = linesOf(path);
  ASSERT_EQ(lines.size(), 2u);
  const auto first = decodeRecord(lines[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->time, "2027-01-02T15:30:12.345Z");
  EXPECT_EQ(first->pid, ::getpid());
  EXPECT_EQ(first->field("bytes"), "S\r");
  EXPECT_EQ(journal.takeWarning(), "");
}

TEST(Journal, MovedToJournalOneBeforeItPassesTheBound) {
  TempDir dir;
  const std::string path = dir.path() + "/journal";
  const std::size_t recordSize = writtenSize(record("F=00000000\r"));
  // Room for exactly ten records. The loop's numbers stay at eight digits, like the zeros of the
  // measured record, so the records are equally long and the file is moved before the 11th and the
  // 21st.
  const std::uint64_t limit = recordSize * 10;
  Journal journal(path, systemJournalFile(), fixedClock(), limit);
  for (int i = 0; i < 25; ++i) journal.write(record("F=" + std::to_string(10000000 + i) + "\r"));
  const std::vector<std::string> older = linesOf(path + ".1");
  const std::vector<std::string> newer = linesOf(path);
  // 25 records: the first 10 moved twice (gone), 10 in journal.1, 5 in the journal.
  ASSERT_EQ(older.size(), 10u);
  ASSERT_EQ(newer.size(), 5u);
  EXPECT_EQ(decodeRecord(older.front())->field("bytes"), "F=10000010\r");
  EXPECT_EQ(decodeRecord(newer.back())->field("bytes"), "F=10000024\r");
  EXPECT_LE(std::filesystem::file_size(path), limit);
  EXPECT_LE(std::filesystem::file_size(path + ".1"), limit);
}

// Two programs writing at once, each moving the file when it is full: no
// line broken, none lost from the two files but those moved out twice.
TEST(Journal, TwoProgramsAppendingAtOnce) {
  TempDir dir;
  const std::string path = dir.path() + "/journal";
  constexpr int kRecords = 3000;
  const std::string filler(120, 'x');
  std::vector<pid_t> children;
  for (char who : {'a', 'b'}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner, which would run the remaining tests a second
    // time. _exit ends it, and the status tells whether a warning arose. As _exit runs no
    // destructors and flushes no buffers, the records have to be in the file when write returns.
    if (child == 0) {
      // A bound of 1 GiB is far above what 6000 short lines need, so nothing is moved and the one
      // file must hold them all.
      Journal journal(path, systemJournalFile(), {}, 1 << 30);
      for (int i = 0; i < kRecords; ++i) {
        journal.write(record(std::string(1, who) + std::to_string(i) + filler));
      }
      ::_exit(journal.takeWarning().empty() ? 0 : 1);
    }
    children.push_back(child);
  }
  // Waiting starts after both forks; waiting inside the loop above would run the writers one after
  // the other.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The next number expected from each program, starting at 0. With 6000 lines in total, an
  // unbroken count for both shows that none is lost, doubled or out of order.
  std::map<char, int> next;
  const std::vector<std::string> lines = linesOf(path);
  ASSERT_EQ(lines.size(), 2u * kRecords);
  for (const std::string& line : lines) {
    const auto r = decodeRecord(line);
    ASSERT_TRUE(r) << line;
    const std::string bytes = r->field("bytes");
    // Each program's records in its own order.
    EXPECT_EQ(bytes, std::string(1, bytes[0]) + std::to_string(next[bytes[0]]++) + filler);
  }
}

TEST(Journal, TwoProgramsMovingItAtOnceMoveItOnce) {
  TempDir dir;
  const std::string path = dir.path() + "/journal";
  const std::size_t size = writtenSize(record("a0"));
  std::vector<pid_t> children;
  for (char who : {'a', 'b'}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // 1000 records at 400 to a file need two moves. When both programs find the file full
      // together, one has to notice that the other has already moved it, or it would push a barely
      // started file into journal.1.
      Journal journal(path, systemJournalFile(), {}, size * 400);
      // The remainder keeps the number at one digit, so the records match the measured a0 in
      // length.
      for (int i = 0; i < 500; ++i)
        journal.write(record(std::string(1, who) + std::to_string(i % 10)));
      ::_exit(journal.takeWarning().empty() ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 1000 records of one size, 400 to a file: a file is moved only when
  // full, so journal.1 is never a file that one program had just begun.
  EXPECT_GE(linesOf(path + ".1").size(), 399u);
  for (const std::string& file : {path, path + ".1"}) {
    for (const std::string& line : linesOf(file)) EXPECT_TRUE(decodeRecord(line)) << line;
  }
}

// A file whose calls fail as a test says.
class FailingFile final : public JournalFile {
 public:
  // An empty text lets the call succeed; otherwise it is the error that the call reports.
  std::string failOpen, failAppend, failSync;
  std::vector<std::string> calls;
  bool open(const std::string&, std::string& error) override {
    return answer("open", failOpen, error);
  }
  bool append(std::string_view, std::string& error) override {
    return answer("append", failAppend, error);
  }
  bool sync(std::string& error) override { return answer("sync", failSync, error); }
  std::optional<std::uint64_t> size() override { return 0; }
  bool rotate(const std::string&, const std::string&, std::string&) override { return true; }
  void close() override {}

 private:
  bool answer(const char* call, const std::string& failure, std::string& error) {
    // Logged before the outcome is known, so a failing call is counted too; rotate and close are
    // not logged.
    calls.push_back(call);
    error = failure;
    return failure.empty();
  }
};

TEST(Journal, AFailureWarnsOnceAndRecordsNothingMore) {
  struct Case {
    std::string open, append, sync;
    // A sync comes with a durable record alone, so the third case must set this for its failure to
    // be met.
    bool durable;
    const char* warning;
  };
  const Case cases[] = {
      {"/j: Permission denied", "", "", false,
       "kova4: journal /j: Permission denied; nothing more is recorded in this run\n"},
      {"", "No space left on device", "", false,
       "kova4: journal /j: No space left on device; nothing more is recorded in this run\n"},
      {"", "", "Input/output error", true,
       "kova4: journal /j: Input/output error; nothing more is recorded in this run\n"},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<FailingFile>();
    // Taken before ownership moves to the journal, and valid as long as that journal lives.
    FailingFile& file = *owned;
    file.failOpen = c.open;
    file.failAppend = c.append;
    file.failSync = c.sync;
    Journal journal("/j", std::move(owned));
    std::vector<std::string> warnings;
    journal.setWarningSink([&](std::string_view text) { warnings.emplace_back(text); });
    for (int i = 0; i < 3; ++i) journal.write(record("S\r"), c.durable);
    EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    EXPECT_FALSE(journal.enabled());
    // Three records are written, but the calls end at the failure: open alone, open and append, or
    // open, append and sync.
    EXPECT_EQ(file.calls.size(), c.durable ? 3u : c.open.empty() ? 2u : 1u) << c.warning;
  }
  // The durable record is synced before write returns.
  auto owned = std::make_unique<FailingFile>();
  FailingFile& file = *owned;
  Journal journal("/j", std::move(owned));
  journal.write(record("2C"), true);
  journal.write(record("2D"));
  // The file is opened once for both records, and the second, which is not durable, adds no sync.
  EXPECT_EQ(file.calls, (std::vector<std::string>{"open", "append", "sync", "append"}));
}

TEST(Journal, AWarningWithoutASinkIsKept) {
  // An empty path is what defaultJournalPath gives when it finds no place. The second write adds
  // no further warning, and taking the warning empties it.
  Journal journal("", systemJournalFile());
  journal.write(record("S\r"));
  journal.write(record("S\r"));
  EXPECT_EQ(journal.takeWarning(),
            "kova4: journal has no place: neither XDG_STATE_HOME nor HOME is set (--journal FILE "
            "names one); nothing more is recorded in this run\n");
  EXPECT_EQ(journal.takeWarning(), "");
  // Drops records without a warning, unlike a journal that has no place.
  Journal none = Journal::none();
  none.write(record("S\r"));
  EXPECT_EQ(none.takeWarning(), "");
}

TEST(Journal, AFolderItCannotWriteIn) {
  TempDir dir;
  // A file where a folder should be stops even the superuser.
  std::ofstream(dir.path() + "/file") << "x";
  std::vector<std::string> paths{dir.path() + "/file/kova4/journal"};
  // The superuser passes permission checks, so a folder without write permission is a case for
  // other users alone.
  if (::geteuid() != 0) {
    ::mkdir((dir.path() + "/locked").c_str(), 0500);
    paths.push_back(dir.path() + "/locked/journal");
  }
  for (const std::string& path : paths) {
    Journal journal(path, systemJournalFile());
    journal.write(record("S\r"));
    const std::string warning = journal.takeWarning();
    EXPECT_TRUE(warning.starts_with("kova4: journal " + dir.path())) << warning;
    EXPECT_TRUE(warning.find(": Not a directory;") != std::string::npos ||
                warning.find(": Permission denied;") != std::string::npos)
        << warning;
  }
}

}  // namespace
}  // namespace kova
