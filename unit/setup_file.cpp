#include "unit/setup_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "stop/ascii_case.h"
#include "stop/fatal_stop.h"
#include "stop/file_paths.h"
#include "unit/printable_bytes.h"

namespace kova {

namespace {

constexpr int kEndOfFileMark = 0x1A;

// The stop for a failed open or lock, by errno.
ErrorCode openFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ErrorCode::kFileNotFound;
    case EACCES:
    case EPERM:
    case EWOULDBLOCK:  // another program holds the file locked
      return ErrorCode::kPermissionDenied;
    default:
      return ErrorCode::kPathFileAccessError;
  }
}

// `path` as the stops' details name it.
std::string shownName(std::string_view path) {
  while (path.starts_with("./")) path.remove_prefix(2);
  return withoutControls(path);
}

// The stop for a failed open or lock of `path`, with the system's reason. A
// file that is not there is named from the root: where it was looked for.
[[noreturn]] void openStop(const std::string& path, int error, const char* file = __builtin_FILE(),
                           unsigned line = __builtin_LINE()) {
  std::string reason = systemReason(error);
  if (error == EWOULDBLOCK) reason = "locked by another program";
  const ErrorCode code = openFailure(error);
  const std::string shown =
      code == ErrorCode::kFileNotFound ? withoutControls(absolutePath(path)) : shownName(path);
  fatalStop(code, StopDetail{shown + ": " + reason}, file, line);
}

std::string joinPath(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
  }
  return true;
}

// The first name, in byte order, that differs from `name` only in letter case.
std::optional<std::string> findOtherCase(const std::string& directory, std::string_view name) {
  const std::optional<std::vector<std::string>> names =
      directoryEntries(directory.empty() ? "." : directory);
  if (!names) return std::nullopt;
  std::optional<std::string> found;
  for (const std::string& candidate : *names) {
    if (candidate == name || !equalsIgnoringCase(candidate, name)) continue;
    if (!found || candidate < *found) found = candidate;
  }
  return found;
}

// The path of the setup file and what it is: the exact name, or else the
// first other spelling. Stops as an open would when there is none.
std::string findSetupFile(const std::string& directory, struct stat& status) {
  std::string path = joinPath(directory, SetupFile::kFileName);
  int rc = statPath(path, status);
  if (rc != 0 && errno == ENOENT) {
    const auto other = findOtherCase(directory, SetupFile::kFileName);
    if (!other) openStop(path, ENOENT);
    path = joinPath(directory, *other);
    rc = statPath(path, status);
  }
  if (rc != 0) openStop(path, errno);
  return path;
}

// Directories, FIFOs, sockets and devices are no setup file.
bool isSetupFileKind(const struct stat& status) {
  return S_ISREG(status.st_mode);
}

// Closes `fd` and stops as openStop does.
[[noreturn]] void closeAndStop(int fd, const std::string& path, int error,
                               const char* file = __builtin_FILE(),
                               unsigned line = __builtin_LINE()) {
  ::close(fd);
  openStop(path, error, file, line);
}

[[noreturn]] void notAFileStop(const std::string& path, const char* file = __builtin_FILE(),
                               unsigned line = __builtin_LINE()) {
  fatalStop(ErrorCode::kPathFileAccessError, StopDetail{path + ": not a regular file"}, file, line);
}

// Opens `path`, which stat() described in `status`, and returns the descriptor.
int openFound(const std::string& path, struct stat& status) {
  // What is not a regular file is refused before it is opened: opening a
  // device or a FIFO can act by itself (a serial port raises its modem lines).
  if (!isSetupFileKind(status)) notAFileStop(path);

  // O_NONBLOCK and the second look cover a name replaced in between.
  const int fd = kova::openPath(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) openStop(path, errno);
  if (::fstat(fd, &status) != 0) closeAndStop(fd, path, errno);
  if (!isSetupFileKind(status)) {
    ::close(fd);
    notAFileStop(path);
  }
  // A file that another program holds locked for writing is refused; a
  // file system without locks is no failure. The shared lock stays with the
  // descriptor until it is closed.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    closeAndStop(fd, path, EWOULDBLOCK);
  }
  return fd;
}

}  // namespace

std::unique_ptr<SetupFile> SetupFile::open(const std::string& directory) {
  struct stat status {};
  const std::string path = findSetupFile(directory, status);
  return std::unique_ptr<SetupFile>(
      new SetupFile(openFound(path, status), std::string(), shownName(path)));
}

std::unique_ptr<SetupFile> SetupFile::openPath(const std::string& path) {
  struct stat status {};
  if (statPath(path, status) != 0) openStop(path, errno);
  return std::unique_ptr<SetupFile>(
      new SetupFile(openFound(path, status), std::string(), shownName(path)));
}

bool SetupFile::presentIn(const std::string& directory) {
  struct stat status {};
  const std::string path = joinPath(directory, kFileName);
  return statPath(path, status) == 0 || (errno != ENOENT && errno != ENOTDIR) ||
         findOtherCase(directory, kFileName).has_value();
}

std::unique_ptr<SetupFile> SetupFile::fromBytes(std::string bytes, std::string name) {
  return std::unique_ptr<SetupFile>(new SetupFile(-1, std::move(bytes), std::move(name)));
}

SetupFile::SetupFile(int fd, std::string bytes, std::string name)
    : fd_(fd), buffer_(std::move(bytes)), name_(std::move(name)) {}

SetupFile::~SetupFile() {
  close();
}

void SetupFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  position_ = 0;
  ended_ = true;
}

bool SetupFile::refill() {
  if (fd_ < 0) return false;
  if (check_) check_();
  buffer_.resize(kReadSize);
  ssize_t count = 0;
  do {
    count = ::read(fd_, buffer_.data(), buffer_.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    fatalStop(ErrorCode::kPathFileAccessError, StopDetail{name_ + ": " + systemReason(errno)});
  }
  buffer_.resize(static_cast<std::size_t>(count));
  position_ = 0;
  return count > 0;
}

int SetupFile::peekByte() {
  if (ended_) return -1;
  if (position_ == buffer_.size() && !refill()) {
    ended_ = true;
    return -1;
  }
  const int byte = static_cast<unsigned char>(buffer_[position_]);
  // 0x1A ends the file: neither it nor anything after it is read.
  if (byte == kEndOfFileMark) {
    ended_ = true;
    return -1;
  }
  return byte;
}

int SetupFile::takeByte() {
  const int byte = peekByte();
  if (byte < 0) return byte;
  ++position_;
  if (byte == '\r') ++line_;
  if (byte == '\n' && lastTaken_ != '\r') lineFeedsAlone_ = true;
  lastTaken_ = byte;
  return byte;
}

}  // namespace kova
