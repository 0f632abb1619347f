// The journal's file calls on POSIX systems.

#include "unit/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kova {
namespace {

std::string reason(int error) {
  return std::strerror(error);
}

// Makes every missing folder above `path`'s last part, private to the user.
bool makeParents(const std::string& path, std::string& error) {
  // The search starts at 1 to skip the root's slash. For "/a/b/journal" it makes "/a", then
  // "/a/b", and leaves the last part to open(). A folder that exists already, or that another
  // program makes meanwhile, counts as made.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) continue;
    error = folder + ": " + reason(errno);
    return false;
  }
  return true;
}

class PosixJournalFile final : public JournalFile {
 public:
  ~PosixJournalFile() override { close(); }

  bool open(const std::string& path, std::string& error) override {
    close();
    // The folders are made only when the file cannot be opened without them.
    if (openFile(path) || (errno == ENOENT && makeParents(path, error) && openFile(path))) {
      return true;
    }
    // makeParents() has already named the folder it failed on; otherwise errno still holds the
    // reason of the last openFile().
    if (error.empty()) error = path + ": " + reason(errno);
    return false;
  }

  bool append(std::string_view line, std::string& error) override {
    ssize_t written;
    do {
      // The line goes in one write on an O_APPEND descriptor, so it lands at the file's current
      // end even when other programs append too. Only a call interrupted before it wrote anything
      // is repeated.
      written = ::write(fd_, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
      error = reason(errno);
      return false;
    }
    // The rest is not written by a second call, which could land behind another program's line;
    // the shortfall is reported instead.
    if (static_cast<std::size_t>(written) != line.size()) {
      error = "a record cut short after " + std::to_string(written) + " of " +
              std::to_string(line.size()) + " bytes (is the disk full?)";
      return false;
    }
    return true;
  }

  bool sync(std::string& error) override {
    if (::fsync(fd_) == 0) return true;
    error = reason(errno);
    return false;
  }

  std::optional<std::uint64_t> size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

  bool rotate(const std::string& path, const std::string& oldPath, std::string& error) override {
    // Another program moving it now holds the lock: it is being moved.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      struct stat held {};
      struct stat named {};
      // Compares the file held open with the one `path` names now. If another program has already
      // moved the journal, they differ, and a rename would replace the old journal at `oldPath`
      // with the newly begun one.
      const bool same = ::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                        held.st_dev == named.st_dev && held.st_ino == named.st_ino;
      // When the rename fails, the file is closed, so it must be opened again before the next
      // append.
      if (same && ::rename(path.c_str(), oldPath.c_str()) != 0) {
        error = path + " to " + oldPath + ": " + reason(errno);
        close();
        return false;
      }
    }
    return open(path, error);  // closing the old descriptor lets the lock go
  }

  void close() override {
    if (fd_ >= 0) ::close(fd_);
    // The -1 makes a repeated close harmless: open(), rotate() and the destructor all come through
    // here.
    fd_ = -1;
  }

 private:
  bool openFile(const std::string& path) {
    do {
      // O_CREAT begins a new file after a rotation, readable and writable by the user alone.
      // O_CLOEXEC keeps the descriptor, and the lock that goes with it, out of programs started
      // from this one.
      fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0;
  }

  int fd_ = -1;
};

}  // namespace

std::unique_ptr<JournalFile> systemJournalFile() {
  return std::make_unique<PosixJournalFile>();
}

// A variable that is set but empty gives an empty string; only an unset one gives nothing.
std::optional<std::string> environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string defaultJournalPath(const EnvironmentReader& variable) {
  // The XDG base directory rules: a relative XDG_STATE_HOME counts as unset.
  const std::optional<std::string> state = variable("XDG_STATE_HOME");
  if (state && state->starts_with('/')) return *state + "/kova4/journal";
  const std::optional<std::string> home = variable("HOME");
  if (home && home->starts_with('/')) return *home + "/.local/state/kova4/journal";
  // Neither variable holds an absolute path, so there is no default place; the caller has to
  // handle the empty path.
  return "";
}

long long currentProcessId() {
  return static_cast<long long>(::getpid());
}

}  // namespace kova
