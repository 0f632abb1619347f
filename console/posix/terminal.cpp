#include "console/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "console/locale_charset.h"
#include "console/signals.h"
#include "stop/write_all.h"

namespace kova {

namespace {

// How long the sequences that give the terminal back wait for it to take
// something before they are given up.
constexpr int kFinalWaitMs = 40;

bool environmentIsUtf8() {
  return localeIsUtf8(LocaleVariables{std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                      std::getenv("LANG")});
}

}  // namespace

std::unique_ptr<PosixTerminal> PosixTerminal::openControlling() {
  // Our own open file description: O_NONBLOCK does not reach the shell's descriptors.
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    ::close(fd);
    return nullptr;
  }
  signals::install();
  std::unique_ptr<PosixTerminal> terminal(new PosixTerminal(fd, saved, environmentIsUtf8()));
  terminal->enterRawMode();
  return terminal;
}

PosixTerminal::PosixTerminal(int fd, const termios& saved, bool utf8)
    : fd_(fd), saved_(saved), utf8_(utf8), crashReset_(Renderer::crashResetSequence()) {}

PosixTerminal::~PosixTerminal() {
  release();
  ::close(fd_);
}

void PosixTerminal::enterRawMode() {
  termios raw = saved_;
  // Input: no break signal, no CR/NL translation, no parity strip, no XON/XOFF,
  // so every key (Ctrl-S, Ctrl-Q and Enter included) arrives as it was typed.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF | IXANY);
  // Output: bytes go out as the renderer wrote them.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Local: no echo, no line editing, no signals from keys (Ctrl-C is the
  // character 3), no extended input processing.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read returns at once with whatever has arrived, possibly nothing.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // Armed first: a crash signal between the two still finds the way back.
  signals::armCrashRestore(fd_, saved_, crashReset_);
  ::tcsetattr(fd_, TCSANOW, &raw);
}

void PosixTerminal::write(std::string_view bytes) {
  if (hungUp_) return;
  writeAll(fd_, bytes, [this](long refusal) {
    if (refusal != -EAGAIN) {
      lostTerminal();  // EIO after a hangup
      return false;
    }
    return waitForRoom();
  });
}

bool PosixTerminal::waitForRoom() {
  const int wakeFd = signals::wakeFd();
  for (;;) {
    // The end sequences still get their moment (writeFinal).
    if (ending()) return false;
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, wakeFd >= 0 ? 2 : 1, -1) < 0) continue;  // EINTR
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      lostTerminal();
      return false;
    }
    if ((fds[0].revents & POLLOUT) != 0) return true;
    // Another signal: what it recorded stays for takeEvents(), and wait()
    // does not sleep while it is there.
    if (fds[1].revents != 0) signals::clearWake();
  }
}

void PosixTerminal::writeFinal(std::string_view bytes) {
  if (hungUp_) return;
  writeAll(fd_, bytes, [this](long refusal) {
    if (refusal != -EAGAIN) {
      lostTerminal();
      return false;
    }
    // Once the terminal has taken nothing for a moment, nothing more is waited for.
    if (stalled_) return false;
    const std::int64_t deadline = nowMs() + kFinalWaitMs;
    for (std::int64_t left = kFinalWaitMs; left > 0; left = deadline - nowMs()) {
      pollfd out{fd_, POLLOUT, 0};
      const int rc = ::poll(&out, 1, static_cast<int>(left));
      if (rc > 0) return (out.revents & POLLOUT) != 0;
      if (rc == 0) break;
    }
    stalled_ = true;
    return false;
  });
}

std::size_t PosixTerminal::read(char* buffer, std::size_t size) {
  if (hungUp_) return 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EIO) lostTerminal();
    return 0;  // 0 or EAGAIN: nothing has arrived
  }
}

bool PosixTerminal::wait(int timeoutMs) {
  const int wakeFd = signals::wakeFd();
  pollfd fds[2] = {{hungUp_ ? -1 : fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  // A signal whose pipe byte a write's wait took: look, do not sleep.
  if (signals::pending()) timeoutMs = 0;
  if (::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs) <= 0) return false;
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    lostTerminal();  // a hung-up terminal polls readable and reads nothing, for ever
    return false;
  }
  return (fds[0].revents & POLLIN) != 0;
}

TerminalEvents PosixTerminal::takeEvents() {
  TerminalEvents events = signals::take();
  if (std::exchange(lossToReport_, false) && events.terminate == 0) events.terminate = SIGHUP;
  if (events.terminate != 0) endTaken_ = true;
  return events;
}

bool PosixTerminal::ending() const {
  return endTaken_ || signals::endRequested();
}

void PosixTerminal::lostTerminal() {
  if (hungUp_) return;
  hungUp_ = true;
  lossToReport_ = true;
}

TermSize PosixTerminal::size() {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    return TermSize{};  // unknown: assume the PC screen fits
  }
  return TermSize{ws.ws_row, ws.ws_col};
}

std::int64_t PosixTerminal::nowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void PosixTerminal::suspend() {
  write(Renderer::crashResetSequence());
  ::tcsetattr(fd_, TCSADRAIN, &saved_);
  signals::disarmCrashRestore();
  signals::stopSelf();
  enterRawMode();
}

void PosixTerminal::resume() {
  // Stopped and continued by someone else: the shell may have changed the
  // modes. The saved ones stay those we found at the start.
  enterRawMode();
}

void PosixTerminal::release() {
  if (released_) return;
  released_ = true;
  // After a hangup nothing waits to be drained, and a terminal that stopped
  // reading or a program ending by a signal must not wait for the drain; the
  // modes are put back all the same (output already queued was processed as
  // it was written). Disarmed only then: a crash signal before it still
  // restores them.
  const bool now = hungUp_ || stalled_ || ending();
  ::tcsetattr(fd_, now ? TCSANOW : TCSADRAIN, &saved_);
  signals::disarmCrashRestore();
}

bool PosixTerminal::isSameTerminal(int otherFd) const {
  // /dev/tty is the controlling terminal, and tcgetsid() answers only for the
  // controlling terminal of the caller.
  return ::isatty(otherFd) && ::tcgetsid(otherFd) != -1;
}

}  // namespace kova
