#pragma once

// The platform side of the console: the controlling terminal and the signals
// that concern it. PosixTerminal is the real one; tests use a scripted fake.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_event.h"
#include "console/renderer.h"

namespace kova {

// What the signal handlers recorded since the last takeEvents().
struct TerminalEvents {
  bool interrupt = false;  // SIGINT: the Ctrl-Break keystroke
  bool resize = false;     // SIGWINCH
  bool stop = false;       // SIGTSTP from outside
  bool resumed = false;    // SIGCONT
  // SIGTERM or SIGHUP, 0 for none. A terminal found hung up (EIO, POLLHUP)
  // is reported as SIGHUP; the port then writes nothing more.
  int terminate = 0;
};

class TerminalPort {
 public:
  virtual ~TerminalPort() = default;

  // Writes every byte, waiting for room while the terminal does not read;
  // a signal that ends the program ends the wait, and the rest is dropped.
  // Nothing is written once the terminal has hung up.
  virtual void write(std::string_view bytes) = 0;
  // For the sequences that give the terminal back at the end: writes what
  // the terminal takes and gives up on the rest once it has taken nothing
  // for a moment, never waiting long.
  virtual void writeFinal(std::string_view bytes) = 0;
  // Reads what has arrived without waiting; 0 when nothing has.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // A terminal whose keyboard comes as key events (the Windows console)
  // gives them as keystrokes here, and no bytes through read(): there is
  // nothing to decode and no escape sequence to wait for. A terminal of
  // bytes answers false.
  virtual bool givesKeys() const { return false; }
  // Appends the keystrokes that have arrived, at most `most`, without
  // waiting; returns how many.
  virtual std::size_t readKeys(std::vector<KeyEvent>& /*out*/, std::size_t /*most*/) { return 0; }
  // Returns when input or a signal arrives, or after timeoutMs (-1: no
  // limit); at once when a signal is already waiting to be taken. True when
  // the terminal has input to read.
  virtual bool wait(int timeoutMs) = 0;
  virtual TerminalEvents takeEvents() = 0;
  virtual TermSize size() = 0;
  virtual std::int64_t nowMs() = 0;  // a monotonic clock
  virtual bool utf8() const = 0;

  // SIGTSTP: gives the terminal back, stops the process, and on continuing
  // takes it over again (raw mode).
  virtual void suspend() = 0;
  // SIGCONT after a stop from outside: modes may have been changed; take it over again.
  virtual void resume() = 0;
  // Restores the terminal's original modes (idempotent).
  virtual void release() = 0;
};

}  // namespace kova
