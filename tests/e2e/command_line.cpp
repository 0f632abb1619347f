/*
 * Starts a program with arguments in two ways: through a generated sh script, or directly as a
 * child process whose two output streams are collected through pipes. The direct way forks, reads
 * both pipes until they close or fall silent for too long, and then reaps the child for its wait
 * status.
 */
#include "command_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

namespace kova::e2e {
namespace {

// A word for sh: single-quoted, a quote inside as '\''.
std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string argumentScript(const std::filesystem::path& directory, const std::string& binary,
                           const std::vector<std::string>& args) {
  // The name is fixed, so a second call in the same directory replaces the first script.
  const std::filesystem::path script = directory / "with-arguments.sh";
  std::string line = "exec " + shellQuoted(binary);
  for (const std::string& arg : args) line += " " + shellQuoted(arg);
  std::ofstream(script) << "#!/bin/sh\n" << line << "\n";
  ::chmod(script.c_str(), 0755);
  return script.string();
}

CommandResult runCommand(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& directory, const std::vector<std::string>& environment) {
  int out[2];
  int err[2];
  // Close-on-exec drops the child's original pipe ends at execve; the copies made by dup2 lack the
  // flag and stay open.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> words{binary};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must not change before execve. Building
  // the arrays ahead of the fork spares the child from allocating memory.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment;
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // no controlling terminal
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // The change of directory comes before execve, so a relative binary path is resolved from
    // there.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  CommandResult result;
  // Both pipes are watched together, so the child cannot block on a full one while the other is
  // being read.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    // The 10 seconds count from the last activity, not from the start.
    if (::poll(fds, 2, 10000) <= 0) {
      ::kill(child, SIGKILL);  // hung: the test fails on what it got
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        // poll skips a negative descriptor, so the closed pipe is not reported again.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds) {
    // Only pipes left open by the timeout are still to be closed.
    if (fd.fd >= 0) ::close(fd.fd);
  }
  ::waitpid(child, &result.status, 0);
  return result;
}

}  // namespace kova::e2e
