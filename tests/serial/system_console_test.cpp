// The kernel's console on a fake sysfs tree: which ports it is on, how a
// device path is matched to it (by-id links, a node elsewhere with its
// device number, /dev/console), and that the link refuses it before any
// system call on the device.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "serial/serial_link.h"
#include "support/pty_ports.h"
#include "support/recording_platform.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using test::stopRaisedBy;

// Two serial ports, the second being the kernel's console, with a by-id link that leads to it.
class SystemConsole : public ::testing::Test {
 protected:
  SystemConsole() {
    ports.makeConsole({1});  // ttyS1
    const fs::path byIdDir = fs::path(ports.table().roots().dev) / "serial/by-id";
    fs::create_directories(byIdDir);
    byId = (byIdDir / "platform-3f215040.serial-port0").string();
    // The target is relative to the link's own directory: two steps up from serial/by-id is the
    // root of the fake /dev.
    fs::create_symlink("../../ttyS1", byId);
  }
  std::string dev(const std::string& name) const {
    return (fs::path(ports.table().roots().dev) / name).string();
  }

  test::PtyPorts ports{{"ttyS0", "ttyS1"}};
  std::string byId;
};

TEST_F(SystemConsole, NamesComeFromTheActiveList) {
  // tty0 is on the active list but is no port of the table, so two names here and two ports below
  // are not the same pair.
  EXPECT_EQ(ports.table().consoleNames(), (std::vector<std::string>{"tty0", "ttyS1"}));
  const std::vector<PortDescription> described = ports.table().describePorts();
  ASSERT_EQ(described.size(), 2u);
  EXPECT_FALSE(described[0].systemConsole);
  EXPECT_TRUE(described[1].systemConsole);
}

TEST_F(SystemConsole, ADevicePathIsMatchedHoweverItIsWritten) {
  const PortTable table = ports.table();
  // The answer is the tty's name, whichever path was asked about; an empty string means the path
  // is not the console.
  EXPECT_EQ(table.systemConsoleOf(dev("ttyS1")), "ttyS1");
  EXPECT_EQ(table.systemConsoleOf(byId), "ttyS1");
  // The node itself, reached by no link from the tree: its device number.
  EXPECT_EQ(table.systemConsoleOf(ports.port(1).slavePath()), "ttyS1");
  EXPECT_EQ(table.systemConsoleOf(dev("ttyS0")), "");
  // This node is a pseudo-terminal slave as well, so the kind of device is not enough: the number
  // itself has to differ.
  EXPECT_EQ(table.systemConsoleOf(ports.port(0).slavePath()), "");
  // A path that does not exist gives the empty answer and raises nothing.
  EXPECT_EQ(table.systemConsoleOf(dev("absent")), "");
}

TEST(SystemConsoleUnknown, NoActiveListMeansNoConsolePort) {
  // Uses its own ports without makeConsole, because the fixture's constructor would set up a
  // console.
  test::PtyPorts ports({"ttyS0"});
  EXPECT_TRUE(ports.table().consoleNames().empty());
  EXPECT_EQ(ports.table().systemConsoleOf(ports.port(0).slavePath()), "");
  EXPECT_FALSE(ports.table().describePorts().at(0).systemConsole);
}

TEST_F(SystemConsole, TheLinkRefusesItBeforeTouchingTheDevice) {
  struct Case {
    const char* name;
    std::function<void(SerialLink&)> open;
    // The path the refusal must report: the one in the device tree when a COM number was opened,
    // otherwise the path exactly as the caller gave it.
    std::string refused;
  };
  const Case cases[] = {
      {"COM2", [](SerialLink& link) { link.open("2"); }, dev("ttyS1")},
      {"by-id link", [&](SerialLink& link) { link.openDevice(byId); }, byId},
      {"the node", [&](SerialLink& link) { link.openDevice(ports.port(1).slavePath()); },
       ports.port(1).slavePath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new platform and link for each case, so that neither calls nor a refusal carry over from
    // the one before.
    const auto platform = std::make_shared<test::RecordingPlatform>();
    SerialLink link(
        ports.table(), [] {}, platform);
    EXPECT_EQ(stopRaisedBy([&] { c.open(link); }), ErrorCode::kDeviceUnavailable);
    EXPECT_FALSE(link.isOpen());
    // ASSERT, because the next lines dereference the refusal.
    ASSERT_TRUE(link.consoleRefused());
    EXPECT_EQ(link.consoleRefused()->device, c.refused);
    EXPECT_EQ(link.consoleRefused()->tty, "ttyS1");
    // The message is evaluated only on failure, when the list has a first call to show.
    EXPECT_TRUE(platform->calls.empty()) << platform->calls.front();
    EXPECT_EQ(ports.port(1).readAvailable(0), "");
  }
}

TEST_F(SystemConsole, OtherPortsOpenAndClearTheMark) {
  // One link makes both opens: the refusal of the first must not outlive the success of the
  // second, nor keep the link from being used.
  SerialLink link(ports.table(), [] {});
  EXPECT_EQ(stopRaisedBy([&] { link.open("2"); }), ErrorCode::kDeviceUnavailable);
  link.open("1");
  EXPECT_TRUE(link.isOpen());
  EXPECT_FALSE(link.consoleRefused());
  link.writeLine("F=2ABB4D86");
  link.close();
  EXPECT_EQ(ports.port(0).readAvailable(), "F=2ABB4D86\r");
}

}  // namespace
}  // namespace kova
