#pragma once

// The controlling terminal (/dev/tty) in raw mode. The original modes are
// saved at the start and restored exactly by release(), by the signal paths
// (SIGTERM, SIGHUP, SIGTSTP) and, through the crash handler, by a crash.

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
  std::size_t read(char* buffer, std::size_t size) override;
  void wait(int timeoutMs) override;
  TerminalEvents takeEvents() override;
  TermSize size() override;
  std::int64_t nowMs() override;
  bool utf8() const override { return utf8_; }
  void suspend() override;
  void resume() override;
  void hangUp() override { hungUp_ = true; }
  void release() override;

  // Whether `otherFd` (standard output, say) is this terminal.
  bool isSameTerminal(int otherFd) const;

 private:
  PosixTerminal(int fd, const termios& saved, bool utf8);
  void enterRawMode();
  // The terminal went away without a SIGHUP reaching us (the session leader
  // ignored it, say): the next takeEvents() reports one.
  void lostTerminal();

  int fd_;
  termios saved_;
  bool utf8_;
  bool hungUp_ = false;
  bool lossToReport_ = false;
  bool released_ = false;
  std::string crashReset_;
};

}  // namespace kova
