// The journal's file calls on Windows, through the wide calls: paths are
// UTF-8 inside the program.

#include "unit/journal_file.h"

#include <process.h>
#include <windows.h>

#include <cstdlib>

#include "stop/windows/utf8_text.h"

namespace kova {
namespace {

// Turns a Windows error code into text that can stand inside a message, or "error <number>" when
// the system has no text for it.
std::string reason(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the pointer
  // passed here, hence the cast; LocalFree gives it back. IGNORE_INSERTS leaves placeholders such
  // as %1 alone, as there are no arguments to fill them.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message =
      length > 0 ? utf8FromWide(std::wstring_view(text, length)) : "error " + std::to_string(error);
  if (text != nullptr) ::LocalFree(text);
  // System messages usually end in a full stop and CR LF, which would break the one-line messages
  // built around them.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Makes each folder on the way to the file, outermost first, and leaves out the last part, which
// is the file itself. "C:\logs\kova4\journal" makes "C:\logs", then "C:\logs\kova4".
bool makeParents(const std::string& path, std::string& error) {
  for (std::size_t at = 0; at < path.size(); ++at) {
    // Skips separators with no new folder name before them: a leading one, the one after a drive's
    // colon, and the second of a doubled pair.
    if (!isSeparator(path[at]) || at == 0 || path[at - 1] == ':' || isSeparator(path[at - 1])) {
      continue;
    }
    const std::string folder = path.substr(0, at);
    const std::wstring wide = wideFromUtf8(folder);
    if (::CreateDirectoryW(wide.c_str(), nullptr) != 0) continue;
    // Fetched before the attribute query, which can overwrite the thread's last error. A folder
    // that exists already also comes this way and is passed over.
    const DWORD failure = ::GetLastError();
    // A drive's root or a share refuses to be made but is there.
    if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    error = folder + ": " + reason(failure);
    return false;
  }
  return true;
}

// Owns one file handle, INVALID_HANDLE_VALUE while closed. append, sync and size use the handle
// without checking it, so a successful open must come first; after a failed open or rotate the
// object is closed.
class WindowsJournalFile final : public JournalFile {
 public:
  ~WindowsJournalFile() override { close(); }

  bool open(const std::string& path, std::string& error) override {
    close();
    // The folders are made only when the file cannot be opened without them.
    if (openFile(path)) return true;
    DWORD failure = ::GetLastError();
    // Only a missing folder is worth a second try; other failures are reported as they came.
    if (failure == ERROR_PATH_NOT_FOUND) {
      if (!makeParents(path, error)) return false;
      if (openFile(path)) return true;
      failure = ::GetLastError();
    }
    error = path + ": " + reason(failure);
    return false;
  }

  // Writes `line` as given and adds no line end.
  bool append(std::string_view line, std::string& error) override {
    DWORD written = 0;
    if (::WriteFile(handle_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ==
        0) {
      error = reason(::GetLastError());
      return false;
    }
    // WriteFile can succeed with fewer bytes than asked for. The part that was written stays in
    // the file; nothing here takes it back.
    if (written != line.size()) {
      error = "a record cut short after " + std::to_string(written) + " of " +
              std::to_string(line.size()) + " bytes (is the disk full?)";
      return false;
    }
    return true;
  }

  bool sync(std::string& error) override {
    if (::FlushFileBuffers(handle_) != 0) return true;
    error = reason(::GetLastError());
    return false;
  }

  std::optional<std::uint64_t> size() override {
    LARGE_INTEGER bytes{};
    if (::GetFileSizeEx(handle_, &bytes) == 0) return std::nullopt;
    return static_cast<std::uint64_t>(bytes.QuadPart);
  }

  // Renames the file and starts a new one at `path`, replacing any file at `oldPath`. If `path` no
  // longer names the open file, as when another process has already rotated it, the rename is left
  // out: it would push that process's new file over the old one. The open below then simply joins
  // the file now at `path`.
  bool rotate(const std::string& path, const std::string& oldPath, std::string& error) override {
    if (sameFile(path) && ::MoveFileExW(wideFromUtf8(path).c_str(), wideFromUtf8(oldPath).c_str(),
                                        MOVEFILE_REPLACE_EXISTING) == 0) {
      error = path + " to " + oldPath + ": " + reason(::GetLastError());
      close();
      return false;
    }
    // Lets go of the handle to the renamed file, then creates `path` if the name is free.
    return open(path, error);
  }

  // May be called repeatedly: resetting the handle keeps it from being closed twice by open,
  // rotate and the destructor.
  void close() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  // Append access alone: each write goes to the end of the file as one piece.
  bool openFile(const std::string& path) {
    // Sharing delete access lets the file be renamed while it is open, which rotate relies on, as
    // its own handle is still open then. OPEN_ALWAYS creates a missing file and keeps the contents
    // of an existing one.
    handle_ = ::CreateFileW(wideFromUtf8(path).c_str(),
                            FILE_APPEND_DATA | SYNCHRONIZE | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle_ != INVALID_HANDLE_VALUE;
  }

  // Whether `path` still names the file this one has open.
  bool sameFile(const std::string& path) const {
    // OPEN_EXISTING keeps the check from creating the file it asks about. A path that cannot be
    // opened counts as not the same file.
    const HANDLE named = ::CreateFileW(wideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    // The volume's serial number and the file index together identify a file whatever its name, so
    // a renamed file is still recognised. Both handles are open during the comparison, which keeps
    // the indexes from being reused.
    const bool same = ::GetFileInformationByHandle(handle_, &a) != 0 &&
                      ::GetFileInformationByHandle(named, &b) != 0 &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                      a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(named);
    return same;
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<JournalFile> systemJournalFile() {
  return std::make_unique<WindowsJournalFile>();
}

std::optional<std::string> environmentVariable(const char* name) {
  const wchar_t* value = ::_wgetenv(wideFromUtf8(name).c_str());
  // An unset variable gives nothing, which callers can tell from an empty text.
  if (value == nullptr) return std::nullopt;
  return utf8FromWide(value);
}

// Returns an empty path when LOCALAPPDATA is unset or empty. The variable is read through
// `variable`, so the caller decides where its value comes from.
std::string defaultJournalPath(const EnvironmentReader& variable) {
  const std::optional<std::string> local = variable("LOCALAPPDATA");
  if (!local || local->empty()) return "";
  std::string folder = *local;
  // Avoids a doubled separator when the variable already ends in one; the emptiness check above
  // makes back() valid.
  if (!isSeparator(folder.back())) folder += '\\';
  return folder + "kova4\\journal";
}

long long currentProcessId() {
  return static_cast<long long>(::_getpid());
}

}  // namespace kova
