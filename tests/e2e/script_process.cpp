/*
 * Runs a program and gathers its output and wait status. The constructor forks at once, but the
 * time allowed starts only when finish() is called. finish() reads both pipes together, since a
 * program stuck on one full pipe would not get to close the other. pid_ is reset after the wait,
 * which tells signal() and the destructor that no child is left.
 */
#include "script_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace kova::e2e {

bool ScriptResult::exited() const {
  // The status stays -1 until finish() fills it in, and the macros are not asked about that value.
  return status >= 0 && WIFEXITED(status);
}
int ScriptResult::exitCode() const {
  return exited() ? WEXITSTATUS(status) : -1;
}
int ScriptResult::endSignal() const {
  return status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

ScriptProcess::ScriptProcess(const std::string& binary, const std::vector<std::string>& args,
                             const std::string& directory, Stdin in, Stdout out) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe");
  }
  std::vector<std::string> words{binary};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // execve() takes this list instead of the caller's environment, so the program is given PATH
  // alone.
  std::string path = "PATH=/usr/bin:/bin";
  char* envp[] = {path.data(), nullptr};

  pid_ = ::fork();
  if (pid_ == 0) {
    ::setsid();  // a new session has no controlling terminal
    if (in == Stdin::kDevNull) {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
      ::close(null);
    } else {
      ::close(STDIN_FILENO);
    }
    if (out == Stdout::kPipe) {
      ::dup2(outPipe[1], STDOUT_FILENO);
    } else {
      ::close(STDOUT_FILENO);
    }
    ::dup2(errPipe[1], STDERR_FILENO);
    // 126 stands for a directory that could not be entered, 127 for a program that could not be
    // started; both reach the caller as ordinary exit codes.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp);
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // This process holds no write ends now, so read() returns 0 when the child ends.
  out_ = outPipe[0];
  err_ = errPipe[0];
}

ScriptProcess::~ScriptProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

void ScriptProcess::signal(int sig) {
  if (pid_ > 0) ::kill(pid_, sig);
}

ScriptResult ScriptProcess::finish(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ScriptResult result;
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  std::string* into[2] = {&result.out, &result.err};
  // Both pipes end when the program does (a program that forks nothing).
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      ::kill(pid_, SIGKILL);
      break;
    }
    // A time-out or an interrupted call goes back to the deadline check.
    if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // poll() passes over negative entries. The descriptor itself stays open in out_ or err_
        // for the destructor to close.
        fds[i].fd = -1;
      }
    }
  }
  ::waitpid(pid_, &result.status, 0);
  pid_ = -1;
  return result;
}

ScriptResult runScript(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& directory, Stdin in, Stdout out) {
  ScriptProcess process(binary, args, directory, in, out);
  return process.finish();
}

}  // namespace kova::e2e
