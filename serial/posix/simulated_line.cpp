#include "serial/simulated_line.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "serial/received_bytes.h"

namespace kova {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

struct SimulatedLine::State {
  class Calls;

  int master = -1;
  int slave = -1;  // held open for the whole run
  std::string devicePath;
  ReceivedBytes received{SimulatedLine::kKeptBytes};
  Answer answer;
  bool stopped = false;

  ~State() {
    closeIfOpen(master);
    closeIfOpen(slave);
  }

  // Takes in what the master side holds and writes back the answer. A read
  // of the master side first lets the kernel hand over what the slave side
  // was given, so what the link has written is all there.
  void serve() {
    if (stopped) return;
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
      return;
    }
  }

  // The answer goes back through the master side; the link reads it. What
  // finds no room there (the link has not read what came before) is
  // dropped, as a line would lose it: nothing else reads meanwhile.
  void reply(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t put = ::write(master, bytes.data(), bytes.size());
      if (put > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(put));
      } else if (put < 0 && errno == EINTR) {
        continue;
      } else {
        return;
      }
    }
  }
};

// The link's calls, each as `calls_` makes it; those that hand over bytes
// serve the master side after, those that wait serve it while they wait.
class SimulatedLine::State::Calls final : public SerialPlatform {
 public:
  Calls(std::shared_ptr<SerialPlatform> calls, std::shared_ptr<State> line)
      : calls_(std::move(calls)), line_(std::move(line)) {}

  std::string refusedName(const std::string& path) override { return calls_->refusedName(path); }
  int openDevice(const std::string& path) override { return calls_->openDevice(path); }
  int checkTerminal(int fd) override { return calls_->checkTerminal(fd); }
  int isPseudoTerminalMaster(int fd) override { return calls_->isPseudoTerminalMaster(fd); }
  int lockExclusive(int fd) override { return calls_->lockExclusive(fd); }
  int unlock(int fd) override { return calls_->unlock(fd); }
  int setExclusive(int fd) override { return calls_->setExclusive(fd); }
  int clearExclusive(int fd) override { return calls_->clearExclusive(fd); }
  int getAttributes(int fd, termios& settings) override {
    return calls_->getAttributes(fd, settings);
  }
  int setAttributes(int fd, ApplyWhen when, const termios& settings) override {
    return calls_->setAttributes(fd, when, settings);
  }
  int assertDtr(int fd) override { return calls_->assertDtr(fd); }
  int deassertDtr(int fd) override { return calls_->deassertDtr(fd); }
  int assertRts(int fd) override { return calls_->assertRts(fd); }
  int deassertRts(int fd) override { return calls_->deassertRts(fd); }

  long writeSome(int fd, const void* data, std::size_t size) override {
    const long put = calls_->writeSome(fd, data, size);
    line_->serve();
    return put;
  }
  int waitWritable(int fd, int timeoutMs) override {
    return waitServing(fd, POLLOUT, timeoutMs,
                       [&](int wait) { return calls_->waitWritable(fd, wait); });
  }
  int outputQueued(int fd) override { return calls_->outputQueued(fd); }
  int waitSent(int fd) override {
    line_->serve();
    const int rc = calls_->waitSent(fd);
    line_->serve();
    return rc;
  }
  long readSome(int fd, void* data, std::size_t size) override {
    line_->serve();
    return calls_->readSome(fd, data, size);
  }
  int waitReadable(int fd, int timeoutMs) override {
    return waitServing(fd, POLLIN, timeoutMs,
                       [&](int wait) { return calls_->waitReadable(fd, wait); });
  }
  int discardInput(int fd) override { return calls_->discardInput(fd); }
  int discardOutput(int fd) override { return calls_->discardOutput(fd); }
  void closeDevice(int fd) override {
    line_->serve();
    calls_->closeDevice(fd);
  }
  void pause(std::chrono::milliseconds span) override {
    line_->serve();
    calls_->pause(span);
    line_->serve();
  }

 private:
  // Waits up to `timeoutMs` (negative: no limit) for `events` on `fd`,
  // serving the master side whenever it holds bytes; the link's own wait
  // (`wait`) then tells what `fd` is ready for, by its rules.
  template <typename Wait>
  int waitServing(int fd, short events, int timeoutMs, const Wait& wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      line_->serve();
      if (line_->stopped) return wait(timeoutMs);
      int left = -1;
      if (timeoutMs >= 0) {
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        left = rest > 0 ? static_cast<int>(rest) : 0;
      }
      pollfd fds[2] = {{fd, events, 0}, {line_->master, POLLIN, 0}};
      const int rc = ::poll(fds, 2, left);
      if (rc < 0) return errno == EINTR ? 0 : -errno;
      if (fds[0].revents != 0) return wait(0);
      if (rc == 0) return 0;
      if ((fds[1].revents & POLLIN) == 0) return wait(left);  // nothing to serve
    }
  }

  std::shared_ptr<SerialPlatform> calls_;
  std::shared_ptr<State> line_;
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
}

SimulatedLine::~SimulatedLine() {
  stop();
}

const std::string& SimulatedLine::devicePath() const {
  return state_->devicePath;
}

std::shared_ptr<SerialPlatform> SimulatedLine::serving(
    std::shared_ptr<SerialPlatform> calls) const {
  return std::make_shared<State::Calls>(std::move(calls), state_);
}

void SimulatedLine::stop() {
  state_->serve();  // the last bytes before the stop
  state_->stopped = true;
}

std::string SimulatedLine::received() const {
  return state_->received.kept();
}

std::uint64_t SimulatedLine::droppedBytes() const {
  return state_->received.dropped();
}

}  // namespace kova
