#include "console/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace kova::signals {

namespace {

// The state the handlers share with the program: flags set by the handlers,
// the self-pipe, and what a crash handler writes.
volatile std::sig_atomic_t gInterrupt = 0;
volatile std::sig_atomic_t gResize = 0;
volatile std::sig_atomic_t gStop = 0;
volatile std::sig_atomic_t gResumed = 0;
volatile std::sig_atomic_t gTerminate = 0;
volatile std::sig_atomic_t gAny = 0;  // some flag above is set: drain the pipe
int gPipe[2] = {-1, -1};

static_assert(std::atomic<bool>::is_always_lock_free, "the crash handler reads `armed`");

struct CrashRestore {
  std::atomic<bool> armed{false};
  int ttyFd = -1;
  termios saved{};
  const char* reset = nullptr;
  std::size_t resetLength = 0;
};
CrashRestore gCrash;

void wake() {
  if (gPipe[1] >= 0) {
    const char byte = 0;
    const ssize_t ignored = ::write(gPipe[1], &byte, 1);  // a full pipe already wakes
    (void)ignored;
  }
}

void onSignal(int sig) {
  const int savedErrno = errno;
  switch (sig) {
    case SIGINT: gInterrupt = 1; break;
    case SIGWINCH: gResize = 1; break;
    case SIGTSTP: gStop = 1; break;
    case SIGCONT: gResumed = 1; break;
    case SIGTERM:
    case SIGHUP:
      if (gTerminate == 0) gTerminate = sig;
      break;
    default: break;
  }
  gAny = 1;
  wake();
  errno = savedErrno;
}

void restoreAfterCrash() {
  if (!gCrash.armed.exchange(false)) return;
  if (gCrash.reset != nullptr) {
    const ssize_t ignored = ::write(gCrash.ttyFd, gCrash.reset, gCrash.resetLength);
    (void)ignored;
  }
  ::tcsetattr(gCrash.ttyFd, TCSANOW, &gCrash.saved);
}

void onCrash(int sig) {
  restoreAfterCrash();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void onTerminate() {
  restoreAfterCrash();
  std::abort();
}

void setHandler(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(sig, &action, nullptr);
}

bool ignoredByParent(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}

constexpr int kEventSignals[] = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kEndSignals[] = {SIGTERM, SIGHUP};
// Crashes, and the other signals whose default action ends the process at once.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGQUIT,
                                 SIGSYS,  SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM};

}  // namespace

// Until the handlers are in place the signals act as the parent left them:
// by default SIGTERM and SIGHUP end the process before its terminal is
// raw, and nothing needs restoring. What the parent changed is settled here:
// - SIGTERM or SIGHUP that the parent ignores (nohup, a shell's trap '') stay
//   ignored. Caught from here on, one sent in the first milliseconds would be
//   lost and a later one obeyed; ignored, it is ignored at every moment, and a
//   terminal that goes away still ends the program (PosixTerminal::lostTerminal).
// - A signal the parent left blocked is unblocked once its handler is in
//   place, so one sent before arrives now instead of never.
void install() {
  if (gPipe[0] >= 0) return;
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    gPipe[0] = gPipe[1] = -1;
  }
  sigset_t handled;
  sigemptyset(&handled);
  for (const int sig : kEventSignals) {
    setHandler(sig, onSignal, SA_RESTART);
    sigaddset(&handled, sig);
  }
  for (const int sig : kEndSignals) {
    if (ignoredByParent(sig)) continue;
    setHandler(sig, onSignal, SA_RESTART);
    sigaddset(&handled, sig);
  }
  setHandler(SIGPIPE, SIG_IGN, 0);
  // The terminal is restored, then the signal ends the process as it would have.
  for (const int sig : kCrashSignals) {
    setHandler(sig, onCrash, SA_RESETHAND | SA_NODEFER);
    sigaddset(&handled, sig);
  }
  std::set_terminate(onTerminate);
  ::sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

int wakeFd() { return gPipe[0]; }

void clearWake() {
  if (gPipe[0] >= 0) {
    char buffer[64];
    while (::read(gPipe[0], buffer, sizeof buffer) > 0) {
    }
  }
}

bool pending() {
  return gAny != 0;
}

bool endRequested() {
  return gTerminate != 0;
}

TerminalEvents take() {
  // The console asks at every key poll: without a signal this costs no system call.
  if (!gAny) return {};
  gAny = 0;
  clearWake();
  TerminalEvents events;
  if (gInterrupt) { gInterrupt = 0; events.interrupt = true; }
  if (gResize) { gResize = 0; events.resize = true; }
  if (gStop) { gStop = 0; events.stop = true; }
  if (gResumed) { gResumed = 0; events.resumed = true; }
  if (gTerminate) { events.terminate = gTerminate; gTerminate = 0; }
  return events;
}

void armCrashRestore(int ttyFd, const termios& saved, std::string_view reset) {
  gCrash.armed = false;  // a crash meanwhile must not see half-written fields
  gCrash.ttyFd = ttyFd;
  gCrash.saved = saved;
  gCrash.reset = reset.data();
  gCrash.resetLength = reset.size();
  gCrash.armed = true;
}

void disarmCrashRestore() { gCrash.armed = false; }

void stopSelf() {
  setHandler(SIGTSTP, SIG_DFL, 0);
  std::raise(SIGTSTP);
  // Continued: the SIGCONT that onSignal recorded ends this stop, not one from outside.
  setHandler(SIGTSTP, onSignal, SA_RESTART);
  gResumed = 0;
}

}  // namespace kova::signals
