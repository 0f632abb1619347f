#include "pty_port.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace kova::test {

namespace fs = std::filesystem;

namespace {

constexpr int kQuietMs = 20;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what);
}

}  // namespace

PtyPort::PtyPort(const std::string& root) : root_(root) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("posix_openpt");
  const char* slaveName = ::ptsname(master_);
  if (slaveName == nullptr) fail("ptsname");
  const std::string slavePath = slaveName;
  slave_ = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) fail("open " + slavePath);

  // sys/class/tty/ttyUSB0/device -> a device directory with a driver link.
  const fs::path sys = fs::path(root_) / "sys";
  const fs::path device = sys / "devices" / "usb1" / "1-1" / "1-1:1.0" / "ttyUSB0";
  const fs::path driver = sys / "bus" / "usb-serial" / "drivers" / "ftdi_sio";
  fs::create_directories(device);
  fs::create_directories(driver);
  fs::create_symlink(driver, device / "driver");
  fs::create_directories(sys / "class" / "tty" / "ttyUSB0");
  fs::create_directory_symlink(device, sys / "class" / "tty" / "ttyUSB0" / "device");
  fs::create_directories(fs::path(root_) / "dev");
  fs::create_symlink(slavePath, fs::path(root_) / "dev" / "ttyUSB0");
}

PtyPort::~PtyPort() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

PortTable PtyPort::table() const {
  return PortTable(PortTableRoots{root_ + "/sys/class/tty", root_ + "/dev"});
}

std::string PtyPort::takeWire() {
  std::string bytes;
  pollfd ready{master_, POLLIN, 0};
  while (::poll(&ready, 1, kQuietMs) > 0 && (ready.revents & POLLIN) != 0) {
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kova-flow-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace kova::test
