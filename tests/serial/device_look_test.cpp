// The look before opening: what is no terminal port is refused by name and
// never opened, by path or by COM number; pseudo-terminal slaves and the
// tty class's devices pass; the drivers /proc/devices names decide for a
// device without a sysfs entry.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "serial/serial_link.h"
#include "support/pty_ports.h"
#include "support/recording_platform.h"
#include "support/stop_capture.h"
#include "support/temp_dir.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::stopRaisedBy;

// Checks that a path is looked at before it is opened, and that the look alone can refuse it. A
// refusal reaches the caller as a FatalStop and also stays on the link in deviceRefused, while the
// recording platform shows whether the link made any system call. The fixture makes real files of
// several kinds, other tests use fake port trees, and the last one asks PortTable directly with
// made-up driver lists. This helper gives a table over directories that do not exist, so the ports
// of the machine running the tests play no part.
PortTable noPorts() {
  return PortTable(PortTableRoots{"/nonexistent/kova/class/tty", "/nonexistent/kova/dev"});
}

// Gives the number of the device a node stands for as major:minor, 1:3 for /dev/null. It reads
// st_rdev, because st_dev would be the file system holding the node. If stat fails, the check is
// reported and the zeroed struct gives 0:0.
std::string numberOf(const std::string& path) {
  struct stat node {};
  EXPECT_EQ(::stat(path.c_str(), &node), 0) << path;
  return std::to_string(major(node.st_rdev)) + ":" + std::to_string(minor(node.st_rdev));
}

class DeviceLookTest : public ::testing::Test {
 protected:
  // Checks here are EXPECT, since the ASSERT macros return from the function and cannot be used in
  // a constructor.
  DeviceLookTest() {
    std::ofstream(path("plain")) << "not a terminal";
    EXPECT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_directory(path("dir"));
    // Proves that the look follows links: the refusal has to give the number of /dev/null under
    // the link's own name.
    fs::create_symlink("/dev/null", path("null-link"));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path("sock");
    // Copies at most one byte less than the array holds. The address was zeroed, so the name stays
    // terminated.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket file, and the file stays after the close. Nobody has to
    // listen on it.
    EXPECT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(sock);
  }
  std::string path(const std::string& name) const {
    return (fs::path(dir_.path()) / name).string();
  }

  // As a member it is built before the constructor's body runs, which calls path() at once.
  test::TempDir dir_;
};

TEST_F(DeviceLookTest, WhatIsNoTerminalPortIsRefusedByNameAndNeverOpened) {
  struct Case {
    std::string device;
    std::string detail;
  };
  std::vector<Case> cases = {
      {path("plain"), "a regular file, not a serial port"},
      {path("fifo"), "a FIFO, not a serial port"},
      {path("dir"), "a directory, not a serial port"},
      {path("sock"), "a socket, not a serial port"},
      {"/dev/null", "not a terminal device (driver mem, device 1:3)"},
      {path("null-link"), "not a terminal device (driver mem, device 1:3)"},
      {"/dev/zero", "not a terminal device (driver mem, device 1:5)"},
      // Opening it would make a new pseudo-terminal pair.
      {"/dev/ptmx", "a pseudo-terminal master, not a serial port"},
      {"/dev/tty", "the controlling terminal (/dev/tty), not a serial port"},
  };
  // A container may give its console a pseudo-terminal of its own.
  if (numberOf("/dev/console") == "5:1") {
    // Added only for a node numbered 5:1. A pseudo-terminal slave under this name would pass the
    // look, and the case would fail.
    cases.push_back({"/dev/console", "the console device (/dev/console), not a serial port"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    // A fresh platform and link for each case, so neither recorded calls nor an earlier refusal
    // carry over.
    const auto platform = std::make_shared<test::RecordingPlatform>();
    SerialLink link(
        noPorts(), [] {}, platform);
    const std::optional<FatalStop> stop = stopRaisedBy([&] { link.openDevice(c.device); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->code(), ErrorCode::kDeviceUnavailable);
    EXPECT_EQ(stop->detail(), c.device + ": " + c.detail);
    ASSERT_TRUE(link.deviceRefused());
    EXPECT_EQ(link.deviceRefused()->device, c.device);
    EXPECT_EQ(link.deviceRefused()->reason, c.detail);
    // An empty list is the evidence that the device was not opened; the stop alone would not show
    // it.
    EXPECT_EQ(platform->calls, std::vector<std::string>{});
    EXPECT_FALSE(link.isOpen());
  }
}

TEST_F(DeviceLookTest, APathThatLeadsNowhereIsTheStopOfItsErrno) {
  const auto platform = std::make_shared<test::RecordingPlatform>();
  SerialLink link(
      noPorts(), [] {}, platform);
  const std::optional<FatalStop> stop = stopRaisedBy([&] { link.openDevice(path("absent")); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->code(), ErrorCode::kDeviceUnavailable);
  EXPECT_EQ(stop->detail(), path("absent") + ": No such file or directory");
  // A missing path is an error of the look, not a refusal, so the link keeps no refusal for it.
  EXPECT_FALSE(link.deviceRefused());
  EXPECT_EQ(platform->calls, std::vector<std::string>{});
}

TEST(DeviceLook, AComPortThatIsNoTerminalIsRefusedUnopened) {
  test::FakeSysfs sys;
  sys.addBuiltIn("ttyS0");
  // COM1 of the fake tree now leads to /dev/null. The stop names the path in the tree, not the
  // target.
  sys.linkDevice("ttyS0", "/dev/null");
  const auto platform = std::make_shared<test::RecordingPlatform>();
  SerialLink link(
      PortTable(sys.roots()), [] {}, platform);
  const std::optional<FatalStop> stop = stopRaisedBy([&] { link.open("1"); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->detail(),
            sys.roots().dev + "/ttyS0: not a terminal device (driver mem, device 1:3)");
  EXPECT_EQ(platform->calls, std::vector<std::string>{});
}

TEST(DeviceLook, PseudoTerminalSlavesAreOpened) {
  test::PtyPorts ports({"ttyUSB0"});
  const auto platform = std::make_shared<test::RecordingPlatform>();
  SerialLink link(
      ports.table(), [] {}, platform);
  link.open("1");  // the tree's link to the slave
  EXPECT_TRUE(link.isOpen());
  link.close();
  // The same slave given by its own path, without the table's link. The first open was closed
  // before.
  link.openDevice(ports.port().slavePath());
  EXPECT_TRUE(link.isOpen());
  EXPECT_FALSE(link.deviceRefused());
}

// The drivers by number come from the roots' /proc/devices, the classes
// from their sysfs tree's dev/char: a device's number is judged by them.
TEST(DeviceLook, TheDriverListAndTheSysfsClassDecide) {
  test::TempDir root;
  const fs::path sys = fs::path(root.path()) / "sys";
  fs::create_directories(sys / "class/tty");
  fs::create_directories(sys / "dev/char");
  // Rewrites the one driver file for each case. The temporary stream is closed at the end of its
  // statement, so the text is on disk before a PortTable reads it.
  const auto roots = [&](const std::string& drivers) {
    const std::string file = (fs::path(root.path()) / "devices").string();
    std::ofstream(file) << drivers;
    return PortTableRoots{(sys / "class/tty").string(), (fs::path(root.path()) / "dev").string(),
                          file};
  };
  const std::string null = numberOf("/dev/null");
  // The part before the colon, 1 from 1:3, as the driver list names majors only.
  const std::string nullMajor = null.substr(0, null.find(':'));
  struct Case {
    const char* name;
    std::string drivers;  // the /proc/devices text
    bool ttyClass;        // dev/char/<null> is in the tty class
    std::string refusal;
  };
  const std::string master = "a pseudo-terminal master, not a serial port";
  // The cases fix the order of the rules. A master driver is refused even in the tty class, a
  // slave driver passes without the class, and the class lets a mem device through. Lines under
  // Block devices do not count, so there the refusal names no driver.
  const Case cases[] = {
      {"pty slave driver", "Character devices:\n" + nullMajor + " pts\n", false, ""},
      {"Unix98 master driver", "Character devices:\n" + nullMajor + " ptm\n", false, master},
      {"BSD master driver, even in the tty class",
       "Character devices:\n  4 tty\n" + nullMajor + " pty\n", true, master},
      {"tty class", "Character devices:\n" + nullMajor + " mem\n", true, ""},
      {"other driver", "Character devices:\n  4 tty\n" + nullMajor + " mem\n", false,
       "not a terminal device (driver mem, device " + null + ")"},
      {"a block driver of that number is none",
       "Character devices:\n  4 tty\n\nBlock devices:\n" + nullMajor + " pts\n", false,
       "not a terminal device (device " + null + ")"},
      {"no list", "", false, "not a terminal device (device " + null + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left. Otherwise the tty class case would let the next one,
    // with the same mem driver, pass as well.
    fs::remove_all(sys / "dev/char" / null);
    if (c.ttyClass) {
      fs::create_directories(sys / "dev/char" / null);
      // The target is relative to the directory holding the link: three levels up from
      // dev/char/1:3 is the sysfs root.
      fs::create_directory_symlink("../../../class/tty", sys / "dev/char" / null / "subsystem");
    }
    const DeviceLook look = PortTable(roots(c.drivers)).lookAt("/dev/null");
    // Error and refusal are separate answers: zero says the look itself worked, and an empty
    // refusal says the device may be opened.
    EXPECT_EQ(look.error, 0);
    EXPECT_EQ(look.refusal, c.refusal);
  }
}

}  // namespace
}  // namespace kova
