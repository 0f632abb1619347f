/*
 * Plays serial devices with pseudo-terminals: the constructor builds a directory tree resembling
 * sysfs and /dev, and links each port name to the slave side of its own pair. What the program
 * writes is collected from the master side, but only when a method asks for it, as no thread runs
 * here. Opens and closes of the slaves are counted through one shared inotify descriptor, also
 * read on demand. The tree lives as long as the object, whose destructor removes it.
 */
#include "fake_unit.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kova::e2e {

namespace fs = std::filesystem;

namespace {

bool onUsb(const std::string& name) { return name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0; }

}  // namespace

FakeUnit::FakeUnit(std::string root, std::vector<std::string> ports) : root_(std::move(root)) {
  // Removes what an earlier run may have left; the create_symlink calls below would throw on an
  // existing link.
  fs::remove_all(root_);
  const fs::path sys = fs::path(root_) / "sys";
  fs::create_directories(sys / "class" / "tty");
  fs::create_directories(fs::path(root_) / "dev");
  // Non-blocking, so that readNotifications can read until nothing is left and return.
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  for (const std::string& name : ports) {
    Port port;
    port.name = name;
    port.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (port.master < 0 || ::grantpt(port.master) != 0 || ::unlockpt(port.master) != 0) {
      throw std::runtime_error("no pseudo-terminal for the fake unit");
    }
    // The unit's side takes bytes as they are.
    termios raw{};
    ::tcgetattr(port.master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(port.master, TCSANOW, &raw);
    ::fcntl(port.master, F_SETFL, ::fcntl(port.master, F_GETFL) | O_NONBLOCK);

    // The path decides what the port looks like: a USB interface directory for ttyUSB and ttyACM
    // names, a platform device for others such as ttyS0.
    const fs::path device = onUsb(name)
        ? sys / "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0" / name
        : sys / "devices/platform/serial8250" / name;
    const fs::path driver = sys / "bus" / (onUsb(name) ? "usb-serial" : "platform") / "drivers" /
                            (onUsb(name) ? "ftdi_sio" : "serial8250");
    fs::create_directories(device);
    fs::create_directories(driver);
    fs::create_symlink(driver, device / "driver");
    const fs::path classEntry = sys / "class" / "tty" / name;
    fs::create_directories(classEntry);
    fs::create_symlink(device, classEntry / "device");
    if (!onUsb(name)) std::ofstream(classEntry / "type") << "4\n";  // a 16550A is there
    fs::create_symlink(::ptsname(port.master), fs::path(root_) / "dev" / name);
    // Watches the slave device itself, not the link under the root. The watch number is later used
    // to match events to this port.
    port.watch = ::inotify_add_watch(inotify_, ::ptsname(port.master), IN_OPEN | IN_CLOSE);
    ports_.push_back(std::move(port));
  }
}

FakeUnit::~FakeUnit() {
  for (Port& port : ports_) {
    if (port.master >= 0) ::close(port.master);
  }
  if (inotify_ >= 0) ::close(inotify_);
  // The error code overload is used because an exception leaving a destructor would end the test
  // program.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void FakeUnit::drain(Port& port) {
  if (port.master < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(port.master, buffer, sizeof buffer);
    // Nothing to read and a closed slave side both end the loop quietly, so the program may close
    // the port and open it again later.
    if (got <= 0) break;
    port.received.append(buffer, static_cast<std::size_t>(got));
    // This is the time of the read, not of the arrival in the kernel, so it is only as exact as
    // the calls to drain are frequent.
    port.lastArrival = std::chrono::steady_clock::now();
  }
}

const std::string& FakeUnit::received(std::size_t index) {
  drain(ports_[index]);
  return ports_[index].received;
}

bool FakeUnit::waitBytes(std::size_t count, int timeoutMs, std::size_t index) {
  Port& port = ports_[index];
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    drain(port);
    if (port.received.size() >= count) return true;
    if (std::chrono::steady_clock::now() >= end || port.master < 0) return false;
    // Sleeps at most 10 ms at a time, so the deadline is checked again soon even when no byte
    // comes.
    pollfd fd{port.master, POLLIN, 0};
    ::poll(&fd, 1, 10);
  }
}

std::chrono::steady_clock::time_point FakeUnit::lastArrival(std::size_t index) const {
  return ports_[index].lastArrival;
}

void FakeUnit::unplug(std::size_t index) {
  Port& port = ports_[index];
  // Takes what has already arrived, since closing the master would discard it. The -1 set
  // afterwards makes drain and the destructor skip this port, and waitBytes stop waiting.
  drain(port);
  if (port.master >= 0) ::close(port.master);
  port.master = -1;
}

}  // namespace kova::e2e

namespace kova::e2e {

void FakeUnit::readNotifications() {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      for (Port& port : ports_) {
        if (port.watch != event->wd) continue;
        if (event->mask & IN_OPEN) ++port.opens;
        if (event->mask & IN_CLOSE) ++port.closes;
      }
      // Events vary in length: each is followed by len bytes of name, which must be skipped to
      // reach the next.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

int FakeUnit::opens(std::size_t index) {
  // Reads the events of all ports at once and adds each to its own counters, so asking about one
  // port loses nothing for the others.
  readNotifications();
  return ports_[index].opens;
}

int FakeUnit::closes(std::size_t index) {
  readNotifications();
  return ports_[index].closes;
}

}  // namespace kova::e2e
