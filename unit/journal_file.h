#pragma once

// The file calls the journal makes, behind an interface: the real ones for
// each system (unit/posix/, unit/windows/), failing ones in tests. Every
// failure comes back as a text saying what failed ("No space left on
// device"), never as a stop: the journal must not stop a command.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

class JournalFile {
 public:
  virtual ~JournalFile() = default;
  // Opens `path` for appending, creating it (mode 0600 on POSIX) and the
  // folders above it as needed; false when it cannot, with `error` naming
  // the file or folder that failed and why. (The other calls' errors say
  // only why; rotate's names the move.)
  virtual bool open(const std::string& path, std::string& error) = 0;
  // One write of the whole line at the end of the file (O_APPEND, or
  // FILE_APPEND_DATA on Windows), so that records of two programs never mix.
  virtual bool append(std::string_view line, std::string& error) = 0;
  // The written lines on disk (fsync).
  virtual bool sync(std::string& error) = 0;
  // The size of the open file.
  virtual std::optional<std::uint64_t> size() = 0;
  // Moves `path` to `oldPath` (replacing it) unless another program already
  // moved the file this one has open, then opens `path` afresh. Two programs
  // moving it at once move it once.
  virtual bool rotate(const std::string& path, const std::string& oldPath, std::string& error) = 0;
  virtual void close() = 0;
};

std::unique_ptr<JournalFile> systemJournalFile();

// An environment variable's value (UTF-8 on Windows); nothing when unset.
using EnvironmentReader = std::function<std::optional<std::string>(const char*)>;
std::optional<std::string> environmentVariable(const char* name);

// The journal's place when none is given: $XDG_STATE_HOME/kova4/journal, or
// $HOME/.local/state/kova4/journal (%LOCALAPPDATA%\kova4\journal on
// Windows). "" when the environment names no such folder.
std::string defaultJournalPath(const EnvironmentReader& variable = environmentVariable);

// This process's id.
long long currentProcessId();

}  // namespace kova
