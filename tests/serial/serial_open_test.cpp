/*
 * Opens links by COM number on pseudo-terminals and checks how the port text picks a device, which
 * stop a failure ends in and what state the port is left in. The PortName tests cover the helpers
 * that build the full name from the text and take it apart again. Failures are injected through a
 * RecordingPlatform, which makes a named call fail with a chosen errno; the other tests use the
 * real calls. After a failed open the link must be closed and hold no descriptor, so that the port
 * can be opened again.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>

#include "break_key.h"
#include "serial/port_name.h"
#include "serial/serial_link.h"
#include "support/pty_ports.h"
#include "support/recording_platform.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using test::stopRaisedBy;

TEST(PortName, ComposedFromComTheTextAndTheSettings) {
  // The text goes in as it stands, even when empty; judging it is left to portNumberOf() and
  // settingsTextIntact().
  EXPECT_EQ(composePortName("1"), "com1:9600,N,8,1,cs0,ds0");
  EXPECT_EQ(composePortName(""), "com:9600,N,8,1,cs0,ds0");
}

TEST(PortName, DevicePartNamesComOneOrTwoInAnyCase) {
  struct Case {
    const char* portName;
    int port;
  };
  // 0 means no port. The colon must directly follow a single digit 1 or 2, so "com12:" and "com1"
  // both fail, while text after the colon, as in "Com2:x", does not matter here.
  const Case cases[] = {
      {"com1:9600,N,8,1,cs0,ds0", 1},
      {"COM2:", 2},
      {"cOm1:", 1},
      {"Com2:x", 2},
      {"com3:", 0},
      {"com0:", 0},
      {"com1", 0},
      {"com12:", 0},
      {"com 1:", 0},
      {"lpt1:", 0},
      {"", 0},
      {"co1:", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(portNumberOf(c.portName), c.port) << c.portName;
}

TEST(PortName, SettingsTextMustFollowTheDevicePartUnchanged) {
  EXPECT_TRUE(settingsTextIntact(composePortName("1")));
  // The name becomes "com1::9600,N,8,1,cs0,ds0". Its device part still reads as COM1, so it takes
  // this check to refuse the text.
  EXPECT_FALSE(settingsTextIntact(composePortName("1:")));
  EXPECT_FALSE(settingsTextIntact(composePortName("12")));
}

// Two ports: COM1 a built-in UART, COM2 a USB adapter; pseudo-terminals stand for both.
class SerialOpen : public ::testing::Test {
 protected:
  SerialLink link(std::shared_ptr<SerialPlatform> platform = posixSerialPlatform()) {
    return SerialLink(ports.table(), breakKey.check(), std::move(platform));
  }

  // Must stay above first and second: they are references into it, bound in the order of
  // declaration.
  test::PtyPorts ports{{"ttyS0", "ttyUSB0"}};
  test::PtyPair& first = ports.port(0);
  test::PtyPair& second = ports.port(1);
  test::BreakKey breakKey;
};

TEST_F(SerialOpen, PortTextOneOpensTheFirstPortAndTwoTheSecond) {
  SerialLink serial = link();
  serial.open("1");
  ASSERT_TRUE(serial.isOpen());
  serial.writeLine("F=00000001");
  serial.close();
  EXPECT_FALSE(serial.isOpen());
  // The same object is opened again after a close, now on the other port.
  serial.open("2");
  serial.writeLine("F=00000002");
  serial.close();
  EXPECT_EQ(first.readAvailable(), "F=00000001\r");
  EXPECT_EQ(second.readAvailable(), "F=00000002\r");
}

TEST_F(SerialOpen, PortTextsThatNameNoPortAreBadFileNames) {
  SerialLink serial = link();
  // Nothing is trimmed or converted: "01" is not 1, and " 1" is not "1". "2:9600" has a good
  // device part, but its name becomes "com2:9600:9600,N,8,1,cs0,ds0", where the settings text no
  // longer follows directly.
  for (const char* text : {"3", "0", "12", "01", "A", "", " 1", "1 ", "\t2", "1:", "2:9600"}) {
    EXPECT_EQ(stopRaisedBy([&] { serial.open(text); }), ErrorCode::kBadFileName)
        << "\"" << text << "\"";
    EXPECT_FALSE(serial.isOpen());
  }
}

TEST_F(SerialOpen, OpeningAnOpenLinkIsFileAlreadyOpen) {
  SerialLink serial = link();
  serial.open("1");
  // Port 2 exists and is free, so only the link's own state can be the reason for the refusal.
  EXPECT_EQ(stopRaisedBy([&] { serial.open("2"); }), ErrorCode::kFileAlreadyOpen);
  EXPECT_TRUE(serial.isOpen());
  serial.writeLine("F=1");  // the held port is undisturbed
  serial.close();
  EXPECT_EQ(first.readAvailable(), "F=1\r");
}

TEST(SerialOpenMissing, SecondPortOnAMachineWithOneIsDeviceUnavailable) {
  test::PtyPorts only({"ttyS0"});
  SerialLink serial(only.table(), [] {});
  // Unlike "3", "2" is a valid port text; the table just has no second entry, so the device is at
  // fault and not the name.
  EXPECT_EQ(stopRaisedBy([&] { serial.open("2"); }), ErrorCode::kDeviceUnavailable);
  EXPECT_FALSE(serial.isOpen());
  // A failed open must leave the link usable; a stop raised here would escape and fail the test.
  serial.open("1");
}

TEST(SerialOpenMissing, ListedPortWithoutUsableDeviceIsDeviceUnavailable) {
  test::FakeSysfs sys;
  sys.addBuiltIn("ttyS0");  // no /dev entry: the device went away
  sys.addBuiltIn("ttyS1");
  const std::string plainFile = sys.roots().dev + "/ttyS1";
  // A regular file can be opened like a device, so it takes a terminal check to refuse it.
  std::ofstream(plainFile) << "not a terminal";
  SerialLink serial(PortTable(sys.roots()), [] {});
  EXPECT_EQ(stopRaisedBy([&] { serial.open("1"); }), ErrorCode::kDeviceUnavailable);
  EXPECT_EQ(stopRaisedBy([&] { serial.open("2"); }), ErrorCode::kDeviceUnavailable);
  EXPECT_FALSE(serial.isOpen());
}

TEST_F(SerialOpen, FailedStepsStopAndGiveThePortBack) {
  struct Case {
    const char* call;
    int error;
    ErrorCode code;
  };
  // Each row fails one call, at a different depth of open(). kPermissionDenied is for a port that
  // someone else holds or the user may not use; the other errors are blamed on the device.
  const Case cases[] = {
      {"openDevice", ENOENT, ErrorCode::kDeviceUnavailable},
      {"openDevice", ENXIO, ErrorCode::kDeviceUnavailable},
      {"openDevice", ENODEV, ErrorCode::kDeviceUnavailable},
      {"openDevice", EIO, ErrorCode::kDeviceUnavailable},
      {"openDevice", EACCES, ErrorCode::kPermissionDenied},  // not in the dialout group
      {"openDevice", EBUSY, ErrorCode::kPermissionDenied},   // another holds TIOCEXCL
      {"checkTerminal", ENOTTY, ErrorCode::kDeviceUnavailable},
      {"lockExclusive", EWOULDBLOCK, ErrorCode::kPermissionDenied},
      {"setExclusive", EPERM, ErrorCode::kPermissionDenied},
      {"getAttributes", EIO, ErrorCode::kDeviceUnavailable},
      {"setAttributesNow", EIO, ErrorCode::kDeviceUnavailable},
      {"assertDtr", EIO, ErrorCode::kDeviceUnavailable},
      {"assertRts", ENXIO, ErrorCode::kDeviceUnavailable},
      {"discardInput", EIO, ErrorCode::kDeviceUnavailable},
  };
  for (const Case& c : cases) {
    auto platform = std::make_shared<test::RecordingPlatform>();
    platform->failures[c.call] = c.error;
    SerialLink serial = link(platform);
    EXPECT_EQ(stopRaisedBy([&] { serial.open("1"); }), c.code) << c.call << " " << c.error;
    EXPECT_FALSE(serial.isOpen());
    // In the rows after openDevice a descriptor is already open when the step fails, so a count of
    // 0 shows that open() closed it.
    EXPECT_EQ(platform->openDescriptors, 0) << c.call;
    platform->failures.clear();
    serial.open("1");  // nothing left held
    serial.close();
  }
}

TEST_F(SerialOpen, DeviceWithoutModemLinesIsStillUsable) {
  // Terminals without modem lines, pseudo-terminals among them, answer the modem ioctls with such
  // errors. They are tolerated when the lines are raised and when they are dropped, whereas EIO or
  // ENXIO in the table above stops the open.
  for (int error : {ENOTTY, EINVAL}) {
    auto platform = std::make_shared<test::RecordingPlatform>();
    platform->failures["assertDtr"] = error;
    platform->failures["assertRts"] = error;
    platform->failures["deassertDtr"] = error;
    platform->failures["deassertRts"] = error;
    SerialLink serial = link(platform);
    serial.open("1");
    serial.writeLine("F=2");
    serial.close();
    EXPECT_EQ(first.readAvailable(), "F=2\r");
  }
}

TEST_F(SerialOpen, SettingsTheDriverDidNotTakeAreDeviceUnavailable) {
  auto platform = std::make_shared<test::RecordingPlatform>();
  // The set call itself succeeds; only reading back shows 4800 instead of 9600. tcsetattr() may
  // report success when it made just some of the changes, so its result alone is not enough.
  platform->readBackFilter = [](termios& t) { cfsetospeed(&t, B4800); };
  SerialLink serial = link(platform);
  EXPECT_EQ(stopRaisedBy([&] { serial.open("1"); }), ErrorCode::kDeviceUnavailable);
  EXPECT_EQ(platform->openDescriptors, 0);
  EXPECT_GE(platform->indexOf("setAttributesNow"), 0);
  EXPECT_EQ(platform->countOf("setAttributesNow"), 2) << "the original settings are put back";
}

TEST_F(SerialOpen, OriginalSettingsAreRestoredAtClose) {
  // Settings belong to the terminal and not to a descriptor, so this one sees what the link does.
  // It has to be opened first: once the link has set TIOCEXCL, further opens fail with EBUSY for
  // ordinary users.
  const int observer = ::open(first.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(observer, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(observer, &before), 0);
  {
    SerialLink serial = link();
    serial.open("1");
    termios during{};
    ::tcgetattr(observer, &during);
    EXPECT_EQ(cfgetospeed(&during), B9600);
    EXPECT_EQ(during.c_oflag & OPOST, 0u);
  }  // the destructor closes
  termios after{};
  ::tcgetattr(observer, &after);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  // LOCK_NB makes a lock still held fail the test at once instead of hanging it.
  EXPECT_EQ(::flock(observer, LOCK_EX | LOCK_NB), 0) << "the lock was released";
  ::close(observer);
}

TEST_F(SerialOpen, CloseOfALinkNeverOpenedDoesNothing) {
  auto platform = std::make_shared<test::RecordingPlatform>();
  SerialLink serial = link(platform);
  serial.close();
  serial.close();
  // Neither close() may reach the platform or look for a break, as there is nothing to wait for or
  // give back.
  EXPECT_TRUE(platform->calls.empty());
  EXPECT_EQ(breakKey.checks, 0);
}

}  // namespace
}  // namespace kova
