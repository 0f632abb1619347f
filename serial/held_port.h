#pragma once

// A claimed serial port: the open descriptor, held exclusively, and a record
// of what was changed on it. Releasing undoes exactly those changes and
// closes the descriptor; the destructor releases, so every way out of an
// open that fails or is broken off gives the port back untouched.

#include <termios.h>

#include <memory>
#include <optional>
#include <string>

#include "serial/serial_platform.h"

namespace kova {

// The stop for a failed system call on the port at `path` (`error` an errno
// value). A port held by another program or closed to this user is refused
// ("Permission denied"); any other failure (ENOENT, ENXIO, ENODEV, EIO: the
// device is not there, or went away) means the port cannot be used ("Device
// unavailable"). The detail names the device and the system's reason.
[[noreturn]] void portCallStop(int error, const std::string& path,
                               const char* file = __builtin_FILE(),
                               unsigned line = __builtin_LINE());

class HeldPort {
 public:
  // Opens `path` and takes it exclusively; a fatal stop when it cannot.
  static std::unique_ptr<HeldPort> claim(std::shared_ptr<SerialPlatform> platform,
                                         const std::string& path);
  ~HeldPort() { release(ApplyWhen::kNow); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Applies the link settings, keeping the original ones for release, and
  // checks that the driver took them; a fatal stop when not.
  void applyLinkSettings();
  // Asserts DTR, then RTS. A device without modem lines is still usable.
  void raiseModemLines();
  void discardInput();

  // Restores the original settings (`when` they apply: after queued output
  // has left, or at once), throws away arrived bytes, drops DTR and RTS,
  // gives up the exclusive hold and closes. Errors are ignored: the device
  // may be gone. A second call does nothing.
  void release(ApplyWhen when);

 private:
  HeldPort(std::shared_ptr<SerialPlatform> platform, int fd, std::string path)
      : platform_(std::move(platform)), fd_(fd), path_(std::move(path)) {}

  std::shared_ptr<SerialPlatform> platform_;
  int fd_;
  std::string path_;
  bool locked_ = false;
  bool exclusive_ = false;
  std::optional<termios> original_;
  bool linesRaised_ = false;
};

}  // namespace kova
