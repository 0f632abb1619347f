#pragma once

// The program run as a script runs it: with arguments, in a session of its
// own (no controlling terminal), standard input closed or from /dev/null,
// standard output and error caught through pipes (or standard output
// closed), and a bare environment without TERM.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kova::e2e {

struct ScriptResult {
  int status = -1;  // the wait status
  std::string out;
  std::string err;

  bool exited() const;
  int exitCode() const;   // -1 unless it exited
  int endSignal() const;  // the signal that ended it, 0 when none did
};

enum class Stdin { kClosed, kDevNull };
enum class Stdout { kPipe, kClosed };

class ScriptProcess {
 public:
  ScriptProcess(const std::string& binary, const std::vector<std::string>& args,
                const std::string& directory, Stdin in = Stdin::kClosed,
                Stdout out = Stdout::kPipe);
  ~ScriptProcess();  // kills a program still running
  ScriptProcess(const ScriptProcess&) = delete;
  ScriptProcess& operator=(const ScriptProcess&) = delete;

  void signal(int sig);
  // Waits for the end, reading both streams; a program still running after
  // `timeoutMs` is killed, so a hang shows as SIGKILL.
  ScriptResult finish(int timeoutMs = 20000);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

// Starts the program and waits for its end.
ScriptResult runScript(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& directory, Stdin in = Stdin::kClosed,
                       Stdout out = Stdout::kPipe);

}  // namespace kova::e2e
