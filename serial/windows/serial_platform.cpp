// The serial link's calls on Windows: a COM port through CreateFileW and the
// communications API. The port is opened without sharing, which makes the
// open exclusive; its DCB and timeouts read and apply as termios settings
// (serial/windows_comm_state.h), and its own are put back on release.
//
// Only COM port names are opened (serial/windows_port_path.h). The one pipe
// taken, the simulated line's, opens as a line without settings or modem
// lines: what is set on it is kept, bytes go through as written.

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <thread>
#include <vector>

#include "serial/serial_platform.h"
#include "serial/windows/comm_state.h"
#include "serial/windows/errors.h"
#include "serial/windows/port_path.h"
#include "stop/windows/utf8_text.h"

namespace kova {
namespace {

// Below this many queued bytes the port has room, as a POSIX line discipline
// wakes writers below 256.
constexpr DWORD kRoomBelow = 256;
constexpr std::chrono::milliseconds kPollStep{5};

int lastError() {
  return -errnoOfWin32(::GetLastError());
}

struct OpenPort {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::optional<CommState> original;  // the port's own, from the first read
  bool pipe = false;
  bool simulated = false;  // the simulated line's own pipe
  termios pipeSettings{};  // what was last set on a pipe
};

class WindowsSerialPlatform final : public SerialPlatform {
 public:
  ~WindowsSerialPlatform() override {
    for (OpenPort& port : ports_) {
      if (port.handle != INVALID_HANDLE_VALUE) ::CloseHandle(port.handle);
    }
  }

  std::string refusedName(const std::string& path) override {
    if (windowsComNumber(path) != 0) return "";  // the registry is not needed for these
    return windowsPortRefusal(path, serialCommNames(), ::GetCurrentProcessId());
  }

  int openDevice(const std::string& path) override {
    const HANDLE handle =
        ::CreateFileW(wideFromUtf8(windowsPortPath(path)).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return lastError();
    const bool simulated = path.starts_with(simulatedLinePrefix(::GetCurrentProcessId()));
    OpenPort opened{handle, std::nullopt, ::GetFileType(handle) == FILE_TYPE_PIPE, simulated, {}};
    for (std::size_t i = 0; i < ports_.size(); ++i) {
      if (ports_[i].handle == INVALID_HANDLE_VALUE) {
        ports_[i] = opened;
        return static_cast<int>(i);
      }
    }
    ports_.push_back(opened);
    return static_cast<int>(ports_.size() - 1);
  }

  // A COM port is a character device whose DCB can be read; NUL and CON are
  // not. The simulated line's pipe is the one other line.
  int checkTerminal(int fd) override {
    if (isPipe(fd)) {
      if (ports_[static_cast<std::size_t>(fd)].simulated) return 0;
      ::SetLastError(ERROR_BAD_PIPE);
      return -ENOTTY;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    if (::GetFileType(handleOf(fd)) != FILE_TYPE_CHAR) {
      ::SetLastError(ERROR_BAD_DEVICE);
      return -ENOTTY;
    }
    if (!::GetCommState(handleOf(fd), &dcb)) return -ENOTTY;
    return 0;
  }
  int isPseudoTerminalMaster(int) override { return 0; }  // Windows has none
  // The open shared nothing: no other program can open the port meanwhile.
  int lockExclusive(int) override { return 0; }
  int unlock(int) override { return 0; }
  int setExclusive(int) override { return 0; }
  int clearExclusive(int) override { return 0; }

  int getAttributes(int fd, termios& settings) override {
    if (isPipe(fd)) {
      settings = ports_[static_cast<std::size_t>(fd)].pipeSettings;
      return 0;
    }
    CommState state{};
    state.dcb.DCBlength = sizeof(DCB);
    if (!::GetCommState(handleOf(fd), &state.dcb) ||
        !::GetCommTimeouts(handleOf(fd), &state.timeouts)) {
      return lastError();
    }
    OpenPort& port = ports_[static_cast<std::size_t>(fd)];
    if (!port.original) port.original = state;
    settings = settingsOf(state);
    return 0;
  }

  // The port's own settings are put back as they were read, fields that
  // termios does not carry included.
  int setAttributes(int fd, ApplyWhen when, const termios& settings) override {
    const HANDLE handle = handleOf(fd);
    // FlushFileBuffers returns once the driver has sent every queued byte.
    if (when == ApplyWhen::kAfterDrain) ::FlushFileBuffers(handle);
    if (isPipe(fd)) {
      ports_[static_cast<std::size_t>(fd)].pipeSettings = settings;
      return 0;
    }
    const OpenPort& port = ports_[static_cast<std::size_t>(fd)];
    CommState base{};
    if (port.original) {
      base = *port.original;
    } else if (!::GetCommState(handle, &base.dcb) || !::GetCommTimeouts(handle, &base.timeouts)) {
      return lastError();
    }
    const bool restoring = port.original && sameSettings(settings, settingsOf(*port.original));
    CommState wanted = restoring ? *port.original : applySettings(base, settings);
    if (!::SetCommState(handle, &wanted.dcb) || !::SetCommTimeouts(handle, &wanted.timeouts)) {
      return lastError();
    }
    return 0;
  }

  int assertDtr(int fd) override { return escape(fd, SETDTR); }
  int deassertDtr(int fd) override { return escape(fd, CLRDTR); }
  int assertRts(int fd) override { return escape(fd, SETRTS); }
  int deassertRts(int fd) override { return escape(fd, CLRRTS); }

  // Bounded by the write timeout: what the driver took in that time.
  long writeSome(int fd, const void* data, std::size_t size) override {
    DWORD written = 0;
    const DWORD count = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    if (!::WriteFile(handleOf(fd), data, count, &written, nullptr)) {
      const DWORD error = ::GetLastError();
      if (isWriteTimeout(error)) return -EAGAIN;
      return -errnoOfWin32(error);
    }
    return written == 0 ? -EAGAIN : static_cast<long>(written);
  }
  int waitWritable(int fd, int timeoutMs) override {
    if (isPipe(fd)) return 1;  // a pipe write waits for its reader
    return waitFor(
        fd, timeoutMs, [](const COMSTAT& status) { return status.cbOutQue < kRoomBelow; }, 1);
  }
  int outputQueued(int fd) override {
    if (isPipe(fd)) return 0;
    COMSTAT status{};
    if (!queues(fd, status)) return -EIO;
    return status.cbOutQue > INT_MAX ? INT_MAX : static_cast<int>(status.cbOutQue);
  }
  // FlushFileBuffers returns once the driver has sent every byte it holds.
  int waitSent(int fd) override {
    if (isPipe(fd)) return 0;  // what is written is with the reader
    return ::FlushFileBuffers(handleOf(fd)) ? 0 : lastError();
  }
  long readSome(int fd, void* data, std::size_t size) override {
    DWORD got = 0;
    DWORD count = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    if (isPipe(fd)) {
      const long available = pipeAvailable(fd);
      if (available <= 0) return available;
      if (static_cast<DWORD>(available) < count) count = static_cast<DWORD>(available);
    }
    if (!::ReadFile(handleOf(fd), data, count, &got, nullptr)) return lastError();
    return static_cast<long>(got);
  }
  int waitReadable(int fd, int timeoutMs) override {
    if (isPipe(fd)) return waitForPipe(fd, timeoutMs);
    return waitFor(
        fd, timeoutMs, [](const COMSTAT& status) { return status.cbInQue > 0; }, -EIO);
  }
  int discardInput(int fd) override {
    if (isPipe(fd)) {
      char dropped[256];
      while (readSome(fd, dropped, sizeof dropped) > 0) {
      }
      return 0;
    }
    return purge(fd, PURGE_RXCLEAR | PURGE_RXABORT);
  }
  int discardOutput(int fd) override {
    return isPipe(fd) ? 0 : purge(fd, PURGE_TXCLEAR | PURGE_TXABORT);
  }
  void closeDevice(int fd) override {
    if (fd < 0 || static_cast<std::size_t>(fd) >= ports_.size()) return;
    OpenPort& port = ports_[static_cast<std::size_t>(fd)];
    if (port.handle != INVALID_HANDLE_VALUE) ::CloseHandle(port.handle);
    port = OpenPort{};
  }

 private:
  HANDLE handleOf(int fd) const {
    if (fd < 0 || static_cast<std::size_t>(fd) >= ports_.size()) return INVALID_HANDLE_VALUE;
    return ports_[static_cast<std::size_t>(fd)].handle;
  }

  bool isPipe(int fd) const {
    return fd >= 0 && static_cast<std::size_t>(fd) < ports_.size() &&
           ports_[static_cast<std::size_t>(fd)].pipe;
  }
  // Bytes waiting in a pipe, or -EIO when its other end is gone.
  long pipeAvailable(int fd) {
    DWORD available = 0;
    if (!::PeekNamedPipe(handleOf(fd), nullptr, 0, nullptr, &available, nullptr)) return -EIO;
    return available > LONG_MAX ? LONG_MAX : static_cast<long>(available);
  }
  int waitForPipe(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const long available = pipeAvailable(fd);
      if (available < 0) return -EIO;
      if (available > 0) return 1;
      if (timeoutMs >= 0 && Clock::now() >= deadline) return 0;
      std::this_thread::sleep_for(kPollStep);
    }
  }

  int escape(int fd, DWORD function) {
    if (isPipe(fd)) return -EINVAL;  // no modem lines
    return ::EscapeCommFunction(handleOf(fd), function) ? 0 : lastError();
  }
  int purge(int fd, DWORD what) { return ::PurgeComm(handleOf(fd), what) ? 0 : lastError(); }

  bool queues(int fd, COMSTAT& status) {
    DWORD errors = 0;
    return ::ClearCommError(handleOf(fd), &errors, &status) != 0;
  }

  // 1 once `ready` holds for the port's queues, 0 after timeoutMs (-1: no
  // limit), `failed` when the port no longer answers.
  template <typename Ready>
  int waitFor(int fd, int timeoutMs, Ready ready, int failed) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      COMSTAT status{};
      if (!queues(fd, status)) return failed;
      if (ready(status)) return 1;
      if (timeoutMs >= 0 && Clock::now() >= deadline) return 0;
      std::this_thread::sleep_for(kPollStep);
    }
  }

  std::vector<OpenPort> ports_;
};

}  // namespace

std::shared_ptr<SerialPlatform> systemSerialPlatform() {
  return std::make_shared<WindowsSerialPlatform>();
}

}  // namespace kova
