#pragma once

// Runs the real program in a pseudo-terminal, types keys into it and shows
// what it writes on a libvterm screen.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/vterm_screen.h"

namespace kova::e2e {

using VtScreen = kova::test::VtermScreen;

struct SessionOptions {
  std::string binary;
  std::string directory;  // the program's current directory
  int rows = 25;
  int columns = 80;
  std::string stdoutFile;  // when set, standard output goes to this file
  bool stdinFromDevNull = false;
  // Run the program as a shell runs a job: in a process group of its own
  // under a session leader, so a stop signal really stops it.
  bool jobControl = false;
  // With jobControl: the session leader ignores SIGHUP, as nohup or a shell
  // that has trapped it would, so a hangup reaches the program as no signal.
  bool leaderIgnoresHangup = false;
  std::string typeAhead;  // keys typed before the program starts
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                          "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
};

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PtySession(SessionOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(std::string_view bytes);
  // Reads what the program wrote for up to `ms` milliseconds.
  void pump(int ms);
  // Pumps until `done` holds or the time is up; returns done().
  bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);
  // Waits until `text` stands in row `row` (1-based) from column `column`.
  bool waitForText(int row, int column, std::string_view text, int timeoutMs = 5000);
  // Waits for the program to end; returns its wait status, or -1 on time-out.
  int waitExit(int timeoutMs = 5000);
  bool exited() const { return exited_; }
  // Waits for the program to stop (SIGTSTP); true when it did. Needs jobControl.
  bool waitStopped(int timeoutMs = 5000);
  void resize(int rows, int columns);
  void signal(int sig);
  // Closes the terminal's master side, as a closed terminal window does.
  void hangUp();
  // The terminal stops taking the program's output (as after an XOFF, or a
  // stalled connection), or takes it again.
  void stopOutput(bool stopped);

  // The terminal's modes as the program left them (read on the slave side).
  termios modes() const;
  // The modes the terminal had before the program started.
  const termios& initialModes() const { return initialModes_; }

  VtScreen& screen() { return screen_; }
  const std::string& output() const { return output_; }
  std::size_t outputSize() const { return output_.size(); }
  pid_t pid() const { return programPid_; }
  // When the most recent output chunk arrived.
  Clock::time_point lastOutputAt() const { return lastOutputAt_; }

 private:
  bool readOnce(int timeoutMs);
  void reap(bool wait);

  SessionOptions options_;
  int master_ = -1;
  int slave_ = -1;
  termios initialModes_{};
  pid_t pid_ = -1;         // the child we wait for
  pid_t programPid_ = -1;  // the program itself (a grandchild under jobControl)
  bool exited_ = false;
  int status_ = 0;
  VtScreen screen_;
  std::string output_;
  Clock::time_point lastOutputAt_{};
};

}  // namespace kova::e2e
