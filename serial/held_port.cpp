/*
 * Takes a serial port for this program alone, sets it up and gives it back as it was. Each step
 * records in the object what it changed, and release undoes only what is recorded, so a stop
 * thrown halfway leaves the cleanup to the destructor. The platform calls answer with a negative
 * errno, which becomes a fatal stop naming the path, except in release, where failures are
 * ignored.
 */
#include "serial/held_port.h"

#include <cerrno>
#include <string_view>

#include "serial/link_settings.h"
#include "stop/fatal_stop.h"

namespace kova {
namespace {

// portCallStop for a call's minus-errno answer, at the caller's site.
[[noreturn]] void stopFor(int negativeErrno, const std::string& path,
                          const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
  portCallStop(-negativeErrno, path, file, line);
}

// A refusal without an errno: the device is there but is not a port.
[[noreturn]] void refuse(const std::string& path, std::string_view why,
                         const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
  fatalStop(ErrorCode::kDeviceUnavailable, StopDetail{path + ": " + std::string(why)}, file, line);
}

// These two answers count as a device without DTR and RTS; any other, such as -EIO, still stops
// the open.
bool lacksModemLines(int rc) {
  return rc == -ENOTTY || rc == -EINVAL;
}

}  // namespace

void portCallStop(int error, const std::string& path, const char* file, unsigned line) {
  std::string reason = systemReason(error);
  // EWOULDBLOCK is what a lock attempt answers when the lock is taken, and the system's text for
  // it would not tell the user that.
  if (error == EWOULDBLOCK) reason += " (another program holds it)";
  const StopDetail detail{path + ": " + reason};
  switch (error) {
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
      fatalStop(ErrorCode::kPermissionDenied, detail, file, line);
    default:
      fatalStop(ErrorCode::kDeviceUnavailable, detail, file, line);
  }
}

std::unique_ptr<HeldPort> HeldPort::claim(std::shared_ptr<SerialPlatform> platform,
                                          const std::string& path) {
  // The name is judged before the open, because opening a device can already have effects on it.
  if (const std::string why = platform->refusedName(path); !why.empty()) refuse(path, why);
  const int fd = platform->openDevice(path);
  if (fd < 0) stopFor(fd, path);
  // From here the object owns the descriptor: any stop below destroys it, and its destructor
  // closes the port. The platform has been moved into it, so later calls go through platform_.
  std::unique_ptr<HeldPort> port(new HeldPort(std::move(platform), fd, path));
  SerialPlatform& calls = *port->platform_;

  if (const int rc = calls.checkTerminal(fd); rc < 0) {
    refuse(path, "not a terminal device (" + systemReason(-rc) + ")");
  }
  // /dev/ptmx makes a new pseudo-terminal whose other side nobody holds:
  // what is sent there reaches no unit.
  if (calls.isPseudoTerminalMaster(fd) == 1) {
    refuse(path, "a pseudo-terminal master, not a serial port");
  }
  // The flock binds every program that asks for it, root included; TIOCEXCL
  // also turns away programs that open without locking (root excepted).
  if (const int rc = calls.lockExclusive(fd); rc < 0) stopFor(rc, path);
  // Set only once the lock is held, so release never unlocks what was not obtained; exclusive_
  // follows the same rule.
  port->locked_ = true;
  if (const int rc = calls.setExclusive(fd); rc < 0) stopFor(rc, path);
  port->exclusive_ = true;
  return port;
}

void HeldPort::applyLinkSettings() {
  termios original{};
  if (const int rc = platform_->getAttributes(fd_, original); rc < 0) stopFor(rc, path_);
  // Kept before anything is changed, so that a failed or partly accepted change is still undone by
  // release.
  original_ = original;

  const termios wanted = linkSettings(original);
  if (const int rc = platform_->setAttributes(fd_, ApplyWhen::kNow, wanted); rc < 0)
    stopFor(rc, path_);
  // A terminal driver may report success after taking only some of the settings, so they are read
  // back and compared.
  termios actual{};
  if (const int rc = platform_->getAttributes(fd_, actual); rc < 0) stopFor(rc, path_);
  if (!settingsTaken(wanted, actual)) refuse(path_, "the driver did not take 9600 bit/s 8N1");
}

void HeldPort::raiseModemLines() {
  // Set before the calls: if DTR goes up and RTS then fails, release still drops both.
  linesRaised_ = true;
  if (const int rc = platform_->assertDtr(fd_); rc < 0 && !lacksModemLines(rc)) stopFor(rc, path_);
  if (const int rc = platform_->assertRts(fd_); rc < 0 && !lacksModemLines(rc)) stopFor(rc, path_);
}

void HeldPort::discardInput() {
  if (const int rc = platform_->discardInput(fd_); rc < 0) stopFor(rc, path_);
}

// The settings go back and the lines drop while the port is still held, so another program that
// honours the lock cannot get it half restored.
void HeldPort::release(ApplyWhen when) {
  if (fd_ < 0) return;
  // Empty when the claim ended before applyLinkSettings; the settings and the input are then left
  // alone.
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
  // Marks the port as given back, so the destructor does nothing after an explicit release.
  fd_ = -1;
}

}  // namespace kova
