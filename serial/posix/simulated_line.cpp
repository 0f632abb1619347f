#include "serial/simulated_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "serial/received_bytes.h"

namespace kova {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// How long an answer waits for room on the line before the rest is dropped.
constexpr int kReplyWaitMs = 1000;

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

struct SimulatedLine::State {
  int master = -1;
  int slave = -1;  // held open for the whole run
  int stopPipe[2] = {-1, -1};
  std::string devicePath;
  ReceivedBytes received{SimulatedLine::kKeptBytes};
  Answer answer;
  std::thread reader;

  ~State() {
    closeIfOpen(master);
    closeIfOpen(slave);
    closeIfOpen(stopPipe[0]);
    closeIfOpen(stopPipe[1]);
  }

  // Takes in what the master side holds; false once nothing more can come.
  bool takeIn() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got > 0) {
        const std::string_view arrived(buffer, static_cast<std::size_t>(got));
        received.keep(arrived);
        if (answer) reply(answer(arrived));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      // EAGAIN: drained. EIO would mean no slave is open, which the held one prevents.
      return got < 0 && errno == EAGAIN;
    }
  }

  // The answer goes back through the master side; the link reads it. What
  // finds no room there (no one reading) is dropped, as a line would lose it.
  void reply(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t put = ::write(master, bytes.data(), bytes.size());
      if (put > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(put));
      } else if (put < 0 && errno == EINTR) {
        continue;
      } else if (put < 0 && errno == EAGAIN) {
        pollfd out{master, POLLOUT, 0};
        if (::poll(&out, 1, kReplyWaitMs) <= 0) return;
      } else {
        return;
      }
    }
  }

  void read() {
    for (;;) {
      pollfd fds[2] = {{master, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      const bool more = (fds[0].revents & POLLIN) == 0 || takeIn();
      if (fds[1].revents != 0) {
        takeIn();  // the last bytes before the stop
        return;
      }
      if (!more || (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        // Nothing more can arrive; wait only for the stop.
        pollfd stopOnly{stopPipe[0], POLLIN, 0};
        while (::poll(&stopOnly, 1, -1) < 0 && errno == EINTR) {
        }
        return;
      }
    }
  }
};

SimulatedLine::SimulatedLine() : SimulatedLine(Answer()) {}

SimulatedLine::SimulatedLine(Answer answer) : state_(new State) {
  State& s = *state_;
  s.answer = std::move(answer);
  s.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s.master < 0 || ::grantpt(s.master) != 0 || ::unlockpt(s.master) != 0) {
    fail("no pseudo-terminal");
  }
  const char* name = ::ptsname(s.master);
  if (name == nullptr) fail("no pseudo-terminal name");
  s.devicePath = name;
  s.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s.slave < 0) fail("cannot open the pseudo-terminal");
  // Raw from the start: the settings the link finds, and puts back at each
  // close, translate nothing and echo nothing.
  termios raw{};
  if (::tcgetattr(s.slave, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(s.slave, TCSANOW, &raw);
  }
  ::fcntl(s.master, F_SETFL, ::fcntl(s.master, F_GETFL) | O_NONBLOCK);
  if (::pipe2(s.stopPipe, O_CLOEXEC) != 0) fail("no pipe");

  // The reader takes no signals: they stay with the main thread.
  sigset_t all;
  sigset_t previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    s.reader = std::thread([&s] { s.read(); });
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

SimulatedLine::~SimulatedLine() {
  stop();
}

const std::string& SimulatedLine::devicePath() const {
  return state_->devicePath;
}

void SimulatedLine::stop() {
  State& s = *state_;
  if (!s.reader.joinable()) return;
  const char byte = 0;
  while (::write(s.stopPipe[1], &byte, 1) < 0 && errno == EINTR) {
  }
  s.reader.join();
}

std::string SimulatedLine::received() const {
  return state_->received.kept();
}

std::uint64_t SimulatedLine::droppedBytes() const {
  return state_->received.dropped();
}

}  // namespace kova
