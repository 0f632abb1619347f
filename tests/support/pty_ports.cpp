/*
 * Builds serial ports out of pseudo-terminals and a directory tree that mimics sysfs and /dev.
 * PtyPorts adds a tree entry for a name, opens a PtyPair and then points the /dev entry at its
 * slave, so code that looks a port up through roots() ends at a pseudo-terminal whose master the
 * test holds. Entries in ports_ follow the order of the names, which port(index) relies on.
 */
#include "support/pty_ports.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kova::test {

namespace fs = std::filesystem;

PtyPair::PtyPair() {
  // O_NOCTTY keeps the terminal from becoming the process's controlling one, and O_CLOEXEC keeps
  // the descriptor out of programs the test executes.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  slavePath_ = ::ptsname(master_);
  keepOpen_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The master's line discipline is raw from the start (no ICRNL, no
  // echo), so it reads every byte as sent. Termios calls on the master would
  // act on the slave, which keeps the cooked settings of a fresh port
  // (OPOST|ONLCR, ICRNL, IXON, ICANON, ECHO) for the link to undo.
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
  if (keepOpen_ >= 0) ::close(keepOpen_);
  closeMaster();
}

std::string PtyPair::readAvailable(int quietMs) {
  std::string received;
  pollfd entry{master_, POLLIN, 0};
  // quietMs restarts with each chunk, so bytes 60 ms apart are all collected at quietMs 100, and
  // the call lasts as long as data keeps coming. A closed master gives an empty string at once.
  while (master_ >= 0 && ::poll(&entry, 1, quietMs) > 0 && (entry.revents & POLLIN) != 0) {
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  return received;
}

void PtyPair::stopOutput(bool stopped) {
  ::tcflow(keepOpen_, stopped ? TCOOFF : TCOON);
}

void PtyPair::closeMaster() {
  if (master_ >= 0) ::close(master_);
  // The -1 makes a second call do nothing: the destructor closes again after a test already did,
  // and the number may by then belong to another file.
  master_ = -1;
}

void FakeSysfs::makeTree() {
  fs::create_directories(fs::path(root_.path()) / "sys/class/tty");
  fs::create_directories(fs::path(root_.path()) / "sys/devices");
  fs::create_directories(fs::path(root_.path()) / "dev");
}

void FakeSysfs::addPort(const std::string& name, const std::string& devicePath,
                        std::optional<std::string> type, std::optional<std::string> driver) {
  const fs::path sys = fs::path(root_.path()) / "sys";
  const fs::path entry = sys / "class/tty" / name;
  const fs::path device = sys / "devices" / devicePath;
  fs::create_directories(entry);
  fs::create_directories(device);
  // Relative, as sysfs writes its links: class/tty/NAME/device -> ../../../devices/...
  fs::create_directory_symlink(fs::path("../../..") / "devices" / devicePath, entry / "device");
  if (driver) {
    const fs::path driverDir = sys / "bus/drivers" / *driver;
    fs::create_directories(driverDir);
    // Two tty names may share a devicePath; the second finds the driver link in place and keeps
    // it, since creating it again would throw.
    if (!fs::exists(device / "driver")) fs::create_directory_symlink(driverDir, device / "driver");
  }
  if (type) std::ofstream(entry / "type") << *type << "\n";
}

void FakeSysfs::addVirtual(const std::string& name) {
  fs::create_directories(fs::path(root_.path()) / "sys/class/tty" / name);
}

void FakeSysfs::linkDevice(const std::string& name, const std::string& target) {
  fs::create_symlink(target, fs::path(root_.path()) / "dev" / name);
}

PortTableRoots FakeSysfs::roots() const {
  return {(fs::path(root_.path()) / "sys/class/tty").string(),
          (fs::path(root_.path()) / "dev").string()};
}

PtyPorts::PtyPorts(const std::vector<std::string>& names) {
  addPorts(names);
}

PtyPorts::PtyPorts(std::string root, const std::vector<std::string>& names)
    : sysfs_(std::move(root)) {
  addPorts(names);
}

void PtyPorts::addPorts(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.starts_with("ttyUSB") || name.starts_with("ttyACM")) {
      sysfs_.addUsb(name);
    } else {
      sysfs_.addBuiltIn(name);
    }
    ports_.push_back(std::make_unique<PtyPair>());
    sysfs_.linkDevice(name, ports_.back()->slavePath());
  }
}

}  // namespace kova::test
