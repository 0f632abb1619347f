#pragma once

// The program run without a terminal, as a script or a shell pipeline runs
// it: with arguments, in a session of its own (no controlling terminal),
// standard input closed or from /dev/null, standard output and error caught
// through pipes (or standard output closed), and a bare environment without
// TERM.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace kova::e2e {

struct RunResult {
  int status = -1;  // the wait status
  std::string out;  // standard output
  std::string err;  // standard error

  bool exited() const;
  int exitCode() const;   // -1 unless it exited
  int endSignal() const;  // the signal that ended it, 0 when none did
};

enum class Stdin { kClosed, kDevNull };
// kFullPipe: a pipe already full when the program starts, so that its first
// write to standard output waits until finish() reads; what was there
// before is not in RunResult::out.
enum class Stdout { kPipe, kClosed, kFullPipe };

struct RunOptions {
  Stdin in = Stdin::kClosed;
  Stdout out = Stdout::kPipe;
  std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
  // From the start; a program still running then is killed, so a hang
  // shows as SIGKILL.
  int timeoutMs = 20000;
};

// A started program that a test can signal before it waits for the end.
class ProgramRun {
 public:
  ProgramRun(const std::string& binary, const std::vector<std::string>& args,
             const std::string& directory, const RunOptions& options = {});
  ~ProgramRun();  // kills a program still running
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  void signal(int sig);
  // Waits for the end, reading both streams until the deadline.
  RunResult finish();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::size_t prefilled_ = 0;  // bytes in the standard output pipe before the start
  std::chrono::steady_clock::time_point deadline_;
};

// Starts `binary` with `args` in `directory` and waits for its end.
RunResult runProgram(const std::string& binary, const std::vector<std::string>& args,
                     const std::string& directory, const RunOptions& options = {});

}  // namespace kova::e2e
