// Opening the link by device path: the same settings and stops as a COM
// port, and no port table involved.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "serial/serial_link.h"
#include "serial_test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::stopsWith;

// A port table that would fail every lookup: the device path alone counts.
PortTable noPorts() {
  return PortTable(PortTableRoots{"/nonexistent/kova/class/tty", "/nonexistent/kova/dev"});
}

TEST(OpenDevice, AByIdLinkOpensTheDeviceItNames) {
  test::FakeSysfs sys;  // only for a /dev tree to hold the link
  test::PtyPair unit;
  const fs::path byId = fs::path(sys.roots().dev) / "serial/by-id";
  fs::create_directories(byId);
  const fs::path link = byId / "usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
  fs::create_symlink(unit.slavePath(), link);

  // The second argument stands where other tests pass breakKey.check(); doing nothing, it never
  // raises a break.
  SerialLink serial(noPorts(), [] {});
  serial.openDevice(link.string());
  ASSERT_TRUE(serial.isOpen());
  serial.writeLine("F=2ABB4D86");
  serial.close();
  // Reading after the close shows that closing did not throw the line away; writeLine() added the
  // CR.
  EXPECT_EQ(unit.readAvailable(), "F=2ABB4D86\r");
}

TEST(OpenDevice, TakesTheLinkSettingsAndGivesThemBack) {
  test::PtyPair unit;
  const auto platform = std::make_shared<test::RecordingPlatform>();
  SerialLink serial(noPorts(), [] {}, platform);
  serial.openDevice(unit.slavePath());
  // indexOf() gives -1 for a call that never came, so these four lines check that each call
  // happened, not their order.
  EXPECT_GE(platform->indexOf("lockExclusive"), 0);
  EXPECT_GE(platform->indexOf("setAttributesNow"), 0);
  EXPECT_GE(platform->indexOf("assertDtr"), 0);
  EXPECT_GE(platform->indexOf("assertRts"), 0);
  // One attribute call belongs to the open and one to the close. The sum below accepts either form
  // of the second, since close() sets attributes after a drain when the queue empties, but at once
  // when output is stuck.
  serial.close();
  EXPECT_EQ(platform->openDescriptors, 0);
  // The device's own settings are put back and the lines dropped.
  EXPECT_EQ(platform->countOf("setAttributesNow") + platform->countOf("setAttributesAfterDrain"), 2);
  EXPECT_GE(platform->indexOf("deassertDtr"), 0);
}

TEST(OpenDevice, FailuresAreTheStopsOfAComPort) {
  // The process id keeps test runs at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("kova-open-device-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "plain") << "not a terminal";
  SerialLink serial(noPorts(), [] {});
  // One link serves all three paths, so a failed open must also leave it closed: otherwise the
  // next call would end in kFileAlreadyOpen.
  EXPECT_TRUE(stopsWith(ErrorCode::kDeviceUnavailable, [&] { serial.openDevice((dir / "absent").string()); }));
  EXPECT_TRUE(stopsWith(ErrorCode::kDeviceUnavailable, [&] { serial.openDevice((dir / "plain").string()); }));
  EXPECT_TRUE(stopsWith(ErrorCode::kDeviceUnavailable, [&] { serial.openDevice(dir.string()); }));
  EXPECT_FALSE(serial.isOpen());
  fs::remove_all(dir);
}

TEST(OpenDevice, ADeviceHeldByAnotherProgramIsPermissionDenied) {
  test::PtyPair unit;
  SerialLink first(noPorts(), [] {});
  first.openDevice(unit.slavePath());
  // Both links live in this process and still collide, because a flock() belongs to the open file
  // description, not to the process.
  SerialLink second(noPorts(), [] {});
  EXPECT_TRUE(stopsWith(ErrorCode::kPermissionDenied, [&] { second.openDevice(unit.slavePath()); }));
  EXPECT_FALSE(second.isOpen());
}

TEST(OpenDevice, OpeningAnOpenLinkIsFileAlreadyOpen) {
  test::PtyPair unit;
  SerialLink serial(noPorts(), [] {});
  serial.openDevice(unit.slavePath());
  EXPECT_TRUE(stopsWith(ErrorCode::kFileAlreadyOpen, [&] { serial.openDevice(unit.slavePath()); }));
  // The table has no COM1, so this code, rather than kDeviceUnavailable, shows that the open state
  // is checked before any lookup.
  EXPECT_TRUE(stopsWith(ErrorCode::kFileAlreadyOpen, [&] { serial.open("1"); }));
  EXPECT_TRUE(serial.isOpen());
}

}  // namespace
}  // namespace kova
