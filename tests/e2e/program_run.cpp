/*
 * Runs a program without a terminal and collects what it writes to standard output and standard
 * error. The constructor sets up the pipes and starts the child; finish reads both pipes until
 * they end or the deadline passes, then reaps the child and returns the result. The deadline
 * counts from construction, so time spent between the two calls is included. An object destroyed
 * without finish kills and reaps its child.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include "journal_place.h"

namespace kova::e2e {

bool RunResult::exited() const {
  return status >= 0 && WIFEXITED(status);
}
// Gives -1 unless the program exited by itself, so death by a signal cannot be mistaken for exit
// code 0.
int RunResult::exitCode() const {
  return exited() ? WEXITSTATUS(status) : -1;
}
int RunResult::endSignal() const {
  return status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

ProgramRun::ProgramRun(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& directory, const RunOptions& options)
    : deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs)) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe");
  }
  std::vector<std::string> words{binary};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into words, which must not change or go away before execve.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = withJournalPlace(options.environment, directory);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  if (options.out == Stdout::kFullPipe) {
    const int flags = ::fcntl(outPipe[1], F_GETFL);
    ::fcntl(outPipe[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, '#');
    // Writes until the pipe refuses more, counting the bytes: a pipe of 65536 bytes takes 16
    // blocks. The old flags are put back afterwards, because the child shares them and must find a
    // blocking pipe.
    for (ssize_t taken = 0; taken >= 0; taken = ::write(outPipe[1], block.data(), block.size())) {
      prefilled_ += static_cast<std::size_t>(taken);
    }
    ::fcntl(outPipe[1], F_SETFL, flags);
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::setsid();  // a new session has no controlling terminal
    if (options.in == Stdin::kDevNull) {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
      ::close(null);
    } else {
      ::close(STDIN_FILENO);
    }
    if (options.out != Stdout::kClosed) {
      ::dup2(outPipe[1], STDOUT_FILENO);
    } else {
      ::close(STDOUT_FILENO);
    }
    ::dup2(errPipe[1], STDERR_FILENO);
    // As in a shell, 126 and 127 mark a failed start. _exit keeps the child from running the
    // parent's exit handlers.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // The parent's write ends are closed by now; while one stayed open, reading would never reach
  // the end.
  out_ = outPipe[0];
  err_ = errPipe[0];
}

ProgramRun::~ProgramRun() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

void ProgramRun::signal(int sig) {
  if (pid_ > 0) ::kill(pid_, sig);
}

RunResult ProgramRun::finish() {
  RunResult result;
  int* fds[2] = {&out_, &err_};
  std::string* into[2] = {&result.out, &result.err};
  // Both pipes end when the program does (a program that forks nothing).
  while (out_ >= 0 || err_ >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid_, SIGKILL);
      // What was read so far is kept, and the status will show SIGKILL.
      break;
    }
    // A finished pipe has descriptor -1, which poll ignores.
    pollfd polled[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (::poll(polled, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(*fds[i]);
        *fds[i] = -1;
      }
    }
  }
  ::waitpid(pid_, &result.status, 0);
  // The process is reaped, so its number may be reused; -1 keeps signal and the destructor from
  // hitting a stranger.
  pid_ = -1;
  // Drops the filler written before the start, leaving only the program's own output; min covers a
  // run cut off before all the filler was read.
  result.out.erase(0, std::min(prefilled_, result.out.size()));
  return result;
}

RunResult runProgram(const std::string& binary, const std::vector<std::string>& args,
                     const std::string& directory, const RunOptions& options) {
  ProgramRun run(binary, args, directory, options);
  return run.finish();
}

}  // namespace kova::e2e
