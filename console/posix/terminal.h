#pragma once

// The controlling terminal (/dev/tty) in raw mode. The original modes are
// saved at the start and restored exactly by release(), by the signal paths
// (SIGTERM, SIGHUP, SIGTSTP) and, through the crash handler, by a crash.
// The descriptor is non-blocking: a write that finds no room waits in poll()
// together with the signal pipe, so a terminal that has stopped reading never
// holds up the end of the program.

#include <termios.h>

#include <memory>
#include <string>

#include "console/terminal_port.h"

namespace kova {

class PosixTerminal final : public TerminalPort {
 public:
  // Opens the controlling terminal and puts it in raw mode; nullptr when the
  // process has none.
  static std::unique_ptr<PosixTerminal> openControlling();
  ~PosixTerminal() override;

  void write(std::string_view bytes) override;
  void writeFinal(std::string_view bytes) override;
  std::size_t read(char* buffer, std::size_t size) override;
  bool wait(int timeoutMs) override;
  TerminalEvents takeEvents() override;
  TermSize size() override;
  std::int64_t nowMs() override;
  bool utf8() const override { return utf8_; }
  void suspend() override;
  void resume() override;
  void release() override;

  // Whether `otherFd` (standard output, say) is this terminal.
  bool isSameTerminal(int otherFd) const;

 private:
  PosixTerminal(int fd, const termios& saved, bool utf8);
  void enterRawMode();
  // The terminal went away without a SIGHUP reaching us (the session leader
  // ignored it, say): the next takeEvents() reports one.
  void lostTerminal();
  // A termination signal has arrived (taken or not): writes wait no more.
  bool ending() const;
  // Waits until the terminal takes output; false when the program is ending
  // or the terminal has gone.
  bool waitForRoom();

  int fd_;
  termios saved_;
  bool utf8_;
  bool hungUp_ = false;
  bool lossToReport_ = false;
  bool endTaken_ = false;  // takeEvents() has reported SIGTERM or SIGHUP
  bool stalled_ = false;   // output was given up: the terminal took nothing
  bool released_ = false;
  std::string crashReset_;
};

}  // namespace kova
