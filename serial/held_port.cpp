#include "serial/held_port.h"

#include <cerrno>

#include "stop/fatal_stop.h"
#include "serial/link_settings.h"

namespace kova {
namespace {

// The stop for a failed system call while claiming or setting up the port.
// A port held by another program or closed to this user is refused; any
// other failure (ENOENT, ENXIO, ENODEV, EIO: the device is not there, or
// went away) means the port cannot be used.
[[noreturn]] void stopFor(int negativeErrno, const char* file = __builtin_FILE(),
                          unsigned line = __builtin_LINE()) {
  switch (-negativeErrno) {
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
      fatalStop(ErrorCode::kPermissionDenied, file, line);
    default:
      fatalStop(ErrorCode::kDeviceUnavailable, file, line);
  }
}

bool lacksModemLines(int rc) {
  return rc == -ENOTTY || rc == -EINVAL;
}

}  // namespace

std::unique_ptr<HeldPort> HeldPort::claim(std::shared_ptr<SerialPlatform> platform,
                                          const std::string& path) {
  const int fd = platform->openDevice(path);
  if (fd < 0) stopFor(fd);
  std::unique_ptr<HeldPort> port(new HeldPort(std::move(platform), fd));
  SerialPlatform& calls = *port->platform_;

  if (calls.checkTerminal(fd) < 0) fatalStop(ErrorCode::kDeviceUnavailable);  // not a tty
  // The flock binds every program that asks for it, root included; TIOCEXCL
  // also turns away programs that open without locking (root excepted).
  if (const int rc = calls.lockExclusive(fd); rc < 0) stopFor(rc);
  port->locked_ = true;
  if (const int rc = calls.setExclusive(fd); rc < 0) stopFor(rc);
  port->exclusive_ = true;
  return port;
}

void HeldPort::applyLinkSettings() {
  termios original{};
  if (const int rc = platform_->getAttributes(fd_, original); rc < 0) stopFor(rc);
  original_ = original;

  const termios wanted = linkSettings(original);
  if (const int rc = platform_->setAttributes(fd_, ApplyWhen::kNow, wanted); rc < 0) stopFor(rc);
  termios actual{};
  if (const int rc = platform_->getAttributes(fd_, actual); rc < 0) stopFor(rc);
  if (!settingsTaken(wanted, actual)) fatalStop(ErrorCode::kDeviceUnavailable);
}

void HeldPort::raiseModemLines() {
  linesRaised_ = true;
  if (const int rc = platform_->assertDtr(fd_); rc < 0 && !lacksModemLines(rc)) stopFor(rc);
  if (const int rc = platform_->assertRts(fd_); rc < 0 && !lacksModemLines(rc)) stopFor(rc);
}

void HeldPort::discardInput() {
  if (const int rc = platform_->discardInput(fd_); rc < 0) stopFor(rc);
}

void HeldPort::release(ApplyWhen when) {
  if (fd_ < 0) return;
  if (original_) {
    platform_->setAttributes(fd_, when, *original_);
    platform_->discardInput(fd_);
  }
  if (linesRaised_) {
    platform_->deassertDtr(fd_);
    platform_->deassertRts(fd_);
  }
  if (exclusive_) platform_->clearExclusive(fd_);
  if (locked_) platform_->unlock(fd_);
  platform_->closeDevice(fd_);
  fd_ = -1;
}

}  // namespace kova
