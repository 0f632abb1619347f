#pragma once

// The system calls the serial link makes, one operation each, so tests can
// wrap the real ones, record them and inject failures (a pseudo-terminal has
// no modem lines and no output queue to observe).
//
// Every call returns a non-negative value on success and minus the errno
// value on failure; none of them sets a stop or throws.

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace kova {

enum class ApplyWhen {
  kNow,         // TCSANOW
  kAfterDrain,  // TCSADRAIN: once queued output has left
};

class SerialPlatform {
 public:
  virtual ~SerialPlatform() = default;

  // Why `path` is refused by its name alone, before anything is opened; ""
  // when it may be opened. POSIX systems refuse no name here (what a path
  // leads to is looked at once it is open); Windows takes COM port names only.
  virtual std::string refusedName(const std::string& /*path*/) { return {}; }
  // Opens for reading and writing without becoming the controlling terminal
  // and without waiting for carrier; returns the descriptor.
  virtual int openDevice(const std::string& path) = 0;
  // 0 when `fd` is a terminal, -ENOTTY (or another errno) when not.
  virtual int checkTerminal(int fd) = 0;
  // 1 when `fd` is the master side of a pseudo-terminal (/dev/ptmx opens a
  // new one, which no program holds the other side of), 0 otherwise.
  virtual int isPseudoTerminalMaster(int fd) = 0;
  // A non-blocking exclusive flock; -EWOULDBLOCK when another holder has it.
  virtual int lockExclusive(int fd) = 0;
  virtual int unlock(int fd) = 0;
  // TIOCEXCL / TIOCNXCL: further opens of the device are refused / allowed.
  virtual int setExclusive(int fd) = 0;
  virtual int clearExclusive(int fd) = 0;

  virtual int getAttributes(int fd, termios& settings) = 0;
  virtual int setAttributes(int fd, ApplyWhen when, const termios& settings) = 0;

  // Modem lines by logical action. A device without them answers -ENOTTY or -EINVAL.
  virtual int assertDtr(int fd) = 0;
  virtual int deassertDtr(int fd) = 0;
  virtual int assertRts(int fd) = 0;
  virtual int deassertRts(int fd) = 0;

  // One write(2) on the non-blocking descriptor: the count taken, or -EAGAIN,
  // -EINTR, -EIO ...
  virtual long writeSome(int fd, const void* data, std::size_t size) = 0;
  // poll(POLLOUT) for at most `timeoutMs`: 1 when writable or when the device
  // reports hang-up or error (the next write tells which), 0 on time-out.
  virtual int waitWritable(int fd, int timeoutMs) = 0;
  // TIOCOUTQ: bytes written but not yet sent.
  virtual int outputQueued(int fd) = 0;
  // tcdrain: returns once the driver reports that the last byte has left
  // (its FIFO and shift register included where it can tell). A signal
  // that is handled ends the wait with -EINTR, SA_RESTART or not.
  virtual int waitSent(int fd) = 0;
  // One read(2) on the non-blocking descriptor: the count read, -EAGAIN when
  // nothing is waiting, -EIO when the device went away ...
  virtual long readSome(int fd, void* data, std::size_t size) = 0;
  // poll(POLLIN) for at most `timeoutMs`: 1 when bytes are waiting, 0 on
  // time-out or when a signal arrived, -EIO when the device hung up or
  // reports an error.
  virtual int waitReadable(int fd, int timeoutMs) = 0;
  virtual int discardInput(int fd) = 0;   // tcflush TCIFLUSH
  virtual int discardOutput(int fd) = 0;  // tcflush TCOFLUSH
  virtual void closeDevice(int fd) = 0;
  // Waits `span`: the pause at close that lets a last byte the driver cannot
  // account for (in a UART's FIFO, an adapter's buffer) leave the port.
  virtual void pause(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }
};

// The real system calls: POSIX ones.
std::shared_ptr<SerialPlatform> posixSerialPlatform();
// The real system calls of the platform built for: the POSIX ones, or the
// Windows communications API.
std::shared_ptr<SerialPlatform> systemSerialPlatform();

}  // namespace kova
