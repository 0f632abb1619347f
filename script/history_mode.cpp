// --history [--port DEVICE] [--journal FILE]: the journal's two files read,
// the older first, and printed as a table with its summary. No port is
// opened, and nothing is written but to standard output and error.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "script/history.h"
#include "script/mode_run.h"
#include "script/modes.h"
#include "script/script_environment.h"
#include "stop/error_code.h"
#include "stop/file_paths.h"
#include "unit/journal_file.h"

namespace kova {
namespace {

// Feeds every line of `path` to `take`; false when the file is not there.
bool readLines(const std::string& path, const std::function<void(std::string_view)>& take,
               std::string& error) {
  const int fd = openPath(path, O_RDONLY);
  if (fd < 0) {
    if (errno != ENOENT) error = path + ": " + systemReason(errno);
    return false;
  }
  std::string pending;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = path + ": " + systemReason(errno);
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      take(std::string_view(pending).substr(start, end - start));
    }
    pending.erase(0, start);
  }
  ::close(fd);
  if (!pending.empty()) take(pending);  // a last line without its line end
  return true;
}

}  // namespace

int runHistory(const Options& options, const ScriptEnvironment& environment) {
  ModeRun run(options, environment);
  const std::string path = options.journal ? *options.journal : defaultJournalPath();
  if (path.empty()) {
    return run.fail(
        "kova4: the journal has no place: neither XDG_STATE_HOME nor HOME is set (--journal FILE "
        "names one)\n");
  }
  std::vector<std::string> devices;
  if (options.port) {
    devices.push_back(*options.port);
    const std::string stable = environment.table.stableName(*options.port);
    if (stable != *options.port) devices.push_back(stable);
  }
  HistoryReport report(devices, environment.writeOut);
  std::string error;
  bool found = false;
  for (const std::string& file : {path + ".1", path}) {
    found = readLines(
                file, [&](std::string_view line) { report.take(line); }, error) ||
            found;
    if (!error.empty()) return run.fail("kova4: " + error + "\n");
  }
  report.finish();
  if (!found || (report.shown() == 0 && report.unreadable() == 0 && !options.port)) {
    environment.writeErr("kova4: the journal " + path + " holds no records\n");
  }
  if (report.unreadable() > 0) {
    environment.writeErr(
        "kova4: " + std::to_string(report.unreadable()) +
        " lines of the journal are no records (cut short?) and were passed over\n");
  }
  return kExitDone;
}

}  // namespace kova
