// The journal's file calls on Windows. Paths are in the system's ANSI code
// page, as the environment and the command line give them.

#include "unit/journal_file.h"

#include <process.h>
#include <windows.h>

namespace kova {
namespace {

std::string reason(DWORD error) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool makeParents(const std::string& path, std::string& error) {
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (!isSeparator(path[at]) || at == 0 || path[at - 1] == ':') continue;
    const std::string folder = path.substr(0, at);
    if (::CreateDirectoryA(folder.c_str(), nullptr) != 0) continue;
    const DWORD failure = ::GetLastError();
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_ACCESS_DENIED) {
      // A drive's root or a share refuses creation but exists.
      if (::GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    }
    error = folder + ": " + reason(failure);
    return false;
  }
  return true;
}

class WindowsJournalFile final : public JournalFile {
 public:
  ~WindowsJournalFile() override { close(); }

  bool open(const std::string& path, std::string& error) override {
    close();
    if (!makeParents(path, error)) return false;
    // Append access alone: each write goes to the end of the file as one piece.
    handle_ = ::CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
      error = reason(::GetLastError());
      return false;
    }
    return true;
  }

  bool append(std::string_view line, std::string& error) override {
    DWORD written = 0;
    if (::WriteFile(handle_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ==
        0) {
      error = reason(::GetLastError());
      return false;
    }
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

  bool rotate(const std::string& path, const std::string& oldPath, std::string& error) override {
    if (sameFile(path) &&
        ::MoveFileExA(path.c_str(), oldPath.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
      error = oldPath + ": " + reason(::GetLastError());
      close();
      return false;
    }
    return open(path, error);
  }

  void close() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  // Whether `path` still names the file this one has open.
  bool sameFile(const std::string& path) const {
    const HANDLE named = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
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

std::string defaultJournalPath(const std::function<const char*(const char*)>& variable) {
  const char* local = variable("LOCALAPPDATA");
  if (local == nullptr || local[0] == '\0') return "";
  std::string folder(local);
  if (!isSeparator(folder.back())) folder += '\\';
  return folder + "kova4\\journal";
}

long long currentProcessId() {
  return static_cast<long long>(::_getpid());
}

}  // namespace kova
