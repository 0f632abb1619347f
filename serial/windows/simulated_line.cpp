// SimulatedLine on Windows: a named pipe the link opens as its port, whose
// server side a thread of its own reads for the whole run. A second
// instance always waits for the next open, so a link that closes and
// reopens the line (every help visit) finds it there at once.

#include "serial/simulated_line.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "serial/received_bytes.h"
#include "serial/windows/port_path.h"

namespace kova {
namespace {

std::wstring wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // the name is ASCII
}

std::string lineName() {
  static std::atomic<int> made{0};
  return simulatedLinePrefix(::GetCurrentProcessId()) + std::to_string(made++);
}

}  // namespace

struct SimulatedLine::State {
  std::string name;
  HANDLE waiting = INVALID_HANDLE_VALUE;  // the instance the next open connects to
  std::atomic<bool> stopping{false};
  ReceivedBytes received{SimulatedLine::kKeptBytes};
  Answer answer;
  std::thread reader;

  HANDLE makeInstance(bool first) const {
    return ::CreateNamedPipeW(
        wide(name).c_str(), PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
  }

  // The answer goes back through the same instance; the link reads it.
  static void reply(HANDLE instance, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      DWORD put = 0;
      if (!::WriteFile(instance, bytes.data() + sent, static_cast<DWORD>(bytes.size() - sent), &put,
                       nullptr) ||
          put == 0) {
        return;
      }
      sent += put;
    }
  }

  void serve() {
    for (;;) {
      const HANDLE current = waiting;
      if (!::ConnectNamedPipe(current, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) {
        ::CloseHandle(current);
        return;
      }
      if (stopping) {
        ::CloseHandle(current);
        return;
      }
      waiting = makeInstance(false);
      char buffer[512];
      DWORD got = 0;
      while (::ReadFile(current, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        const std::string_view arrived(buffer, got);
        received.keep(arrived);
        if (answer) reply(current, answer(arrived));
      }
      ::DisconnectNamedPipe(current);
      ::CloseHandle(current);
      if (waiting == INVALID_HANDLE_VALUE) return;
    }
  }
};

SimulatedLine::SimulatedLine() : SimulatedLine(Answer()) {}

SimulatedLine::SimulatedLine(Answer answer) : state_(new State) {
  state_->answer = std::move(answer);
  state_->name = lineName();
  state_->waiting = state_->makeInstance(true);
  if (state_->waiting == INVALID_HANDLE_VALUE) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "no pipe for the simulated line");
  }
  state_->reader = std::thread([state = state_.get()] { state->serve(); });
}

SimulatedLine::~SimulatedLine() {
  stop();
}

const std::string& SimulatedLine::devicePath() const {
  return state_->name;
}

// The reader waits for an open: one of our own lets it see that it is to end.
void SimulatedLine::stop() {
  if (!state_->reader.joinable()) return;
  state_->stopping = true;
  const HANDLE wake = ::CreateFileW(wide(state_->name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  state_->reader.join();
  if (wake != INVALID_HANDLE_VALUE) ::CloseHandle(wake);
}

std::string SimulatedLine::received() const {
  return state_->received.kept();
}

std::uint64_t SimulatedLine::droppedBytes() const {
  return state_->received.dropped();
}

}  // namespace kova
