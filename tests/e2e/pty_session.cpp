/*
 * Runs a program on the slave side of a new pseudo-terminal and drives it from the master side:
 * what a test types is written to the master, and what is read back goes to both output_ and
 * screen_. The constructor does all the starting, with one fork or, under jobControl, two. After
 * that the waiting methods read through readOnce, so the program does not stall on a full terminal
 * while a test waits. Its end is collected in reap alone, which keeps the wait status for later
 * calls.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "journal_place.h"

namespace kova::e2e {

PtySession::PtySession(SessionOptions options)
    : options_(std::move(options)), screen_(options_.rows, options_.columns) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slaveName = ::ptsname(master_);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
  // This descriptor stays open for modes() and stopOutput(), which therefore still work after the
  // program has ended.
  slave_ = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ::tcgetattr(slave_, &initialModes_);

  std::vector<char*> argv{const_cast<char*>(options_.binary.c_str()), nullptr};
  options_.environment = withJournalPlace(std::move(options_.environment), options_.directory);
  std::vector<char*> envp;
  for (auto& entry : options_.environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  if (!options_.typeAhead.empty()) {
    [[maybe_unused]] const ssize_t typed =
        ::write(master_, options_.typeAhead.data(), options_.typeAhead.size());
  }

  int pidPipe[2] = {-1, -1};
  if (options_.jobControl && ::pipe2(pidPipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  pid_ = ::fork();
  if (pid_ == 0) {
    // Under jobControl this copy lives on as the session leader: it must not
    // keep the terminal's master side open, or closing it hangs nothing up.
    ::close(master_);
    ::setsid();
    const int tty = ::open(slaveName.c_str(), O_RDWR);  // becomes the controlling terminal
    if (tty < 0) ::_exit(126);
    ::ioctl(tty, TIOCSCTTY, 0);
    if (options_.jobControl) {
      // The session leader stands for the shell: the program runs in a
      // foreground process group of its own, and its end is passed on.
      const pid_t job = ::fork();
      // Parent and child both set the group and bring it to the foreground, so the order in which
      // they run does not matter. SIGTTOU is ignored because tcsetpgrp from a background group
      // would stop the caller; the child restores the default, since an ignored signal stays
      // ignored across execve.
      if (job > 0) {
        ::setpgid(job, job);
        if (options_.leaderIgnoresHangup) ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(tty, job);
        // Sent only once the job's group is in the foreground, so the constructor, which waits for
        // it, returns with that in place.
        const ssize_t sent = ::write(pidPipe[1], &job, sizeof job);
        (void)sent;
        int status = 0;
        while (::waitpid(job, &status, 0) != job || WIFSTOPPED(status)) {
        }
        // The leader dies of the same signal, so waitExit reports it as if the program were the
        // direct child.
        if (WIFSIGNALED(status)) {
          ::signal(WTERMSIG(status), SIG_DFL);
          ::kill(::getpid(), WTERMSIG(status));
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
      }
      ::setpgid(0, 0);
      ::signal(SIGTTOU, SIG_IGN);
      ::tcsetpgrp(tty, ::getpgrp());
      ::signal(SIGTTOU, SIG_DFL);
    }
    ::dup2(tty, STDIN_FILENO);
    ::dup2(tty, STDOUT_FILENO);
    ::dup2(tty, STDERR_FILENO);
    if (options_.stdinFromDevNull) {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
    }
    // Opened before the chdir: a relative stdoutFile is resolved against the caller's directory, a
    // relative binary against options_.directory.
    if (!options_.stdoutFile.empty()) {
      const int out = ::open(options_.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, STDOUT_FILENO);
    }
    if (tty > STDERR_FILENO) ::close(tty);
    if (::chdir(options_.directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  programPid_ = pid_;
  if (options_.jobControl) {
    ::close(pidPipe[1]);
    if (::read(pidPipe[0], &programPid_, sizeof programPid_) != sizeof programPid_) programPid_ = -1;
    ::close(pidPipe[0]);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  // The blocking reap is sure to end, since SIGKILL cannot be ignored and also ends a stopped
  // process.
  if (!exited_ && pid_ > 0) {
    if (programPid_ > 0 && programPid_ != pid_) ::kill(programPid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

// A short write goes on with the rest. After hangUp() the write fails and the remaining bytes are
// dropped.
void PtySession::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      readOnce(5);  // let the program drain its input while we wait
    } else {
      return;
    }
  }
}

bool PtySession::readOnce(int timeoutMs) {
  pollfd fd{master_, POLLIN, 0};
  // After hangUp() master_ is -1, which poll skips, so this just sleeps for the time-out and the
  // waiting loops do not spin.
  if (::poll(&fd, 1, timeoutMs) <= 0) return false;
  char buffer[65536];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;
  lastOutputAt_ = Clock::now();
  const std::string_view chunk(buffer, static_cast<std::size_t>(got));
  output_.append(chunk);
  screen_.feed(chunk);
  return true;
}

void PtySession::pump(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // The count is cut to whole milliseconds: with 0.4 ms left it is 0, and without the + 1 the
    // loop would spin.
    readOnce(static_cast<int>(left.count()) + 1);
  }
  while (readOnce(0)) {
  }
}

bool PtySession::waitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (readOnce(0)) {
  }
  while (!done()) {
    if (Clock::now() >= end) return false;
    readOnce(10);
  }
  return true;
}

bool PtySession::waitForText(int row, int column, std::string_view text, int timeoutMs) {
  int cells = 0;  // `text` is UTF-8: one cell per code point
  // Bytes of the form 10xxxxxx continue a code point: "é" is C3 A9 and counts as 1.
  for (const char c : text) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return waitFor([&] { return screen_.text(row, column, cells) == text; }, timeoutMs);
}

void PtySession::reap(bool wait) {
  if (exited_ || pid_ <= 0) return;
  int status = 0;
  const pid_t got = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  if (got == pid_) {
    exited_ = true;
    status_ = status;
  }
}

int PtySession::waitExit(int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Reaping comes before reading: once the end is seen, the reads that follow pick up the
    // program's last output.
    reap(false);
    while (readOnce(0)) {
    }
    if (exited_) return status_;
    if (Clock::now() >= end) return -1;
    readOnce(10);
  }
}

namespace {

// The process state letter from /proc: 'T' for stopped.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may itself hold ')' or spaces, so the last one counts: "42 (a) b) T 1"
  // gives 'T'. A vanished process gives '?'.
  const std::size_t close = all.rfind(')');
  return close == std::string::npos || close + 2 >= all.size() ? '?' : all[close + 2];
}

}  // namespace

bool PtySession::waitStopped(int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (processState(programPid_) == 'T') return true;
    while (readOnce(0)) {
    }
    if (Clock::now() >= end) return false;
    readOnce(10);
  }
}

void PtySession::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the foreground group
}

void PtySession::signal(int sig) { ::kill(programPid_, sig); }

void PtySession::hangUp() {
  if (master_ >= 0) ::close(master_);
  // The -1 keeps a second call and the destructor from closing the number again.
  master_ = -1;
}

void PtySession::stopOutput(bool stopped) {
  ::tcflow(slave_, stopped ? TCOOFF : TCOON);
}

termios PtySession::modes() const {
  termios modes{};
  ::tcgetattr(slave_, &modes);
  return modes;
}

}  // namespace kova::e2e
