// The simulated line: the link writes to it as to a port, through any number
// of closes and reopens, and every byte arrives in order.

#include "serial/simulated_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "serial/serial_link.h"

namespace kova {
namespace {

PortTable noPorts() {
  return PortTable(PortTableRoots{"/nonexistent/kova/class/tty", "/nonexistent/kova/dev"});
}

std::string command(int n) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "F=";
  for (int shift = 28; shift >= 0; shift -= 4)
    text += kHex[(static_cast<unsigned>(n) >> shift) & 0xF];
  return text;
}

TEST(SimulatedLine, IsAPseudoTerminalAndNoSerialDevice) {
  SimulatedLine line;
  EXPECT_EQ(line.devicePath().rfind("/dev/pts/", 0), 0u) << line.devicePath();
  struct stat status {};
  ASSERT_EQ(::stat(line.devicePath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// Far more than a pseudo-terminal buffers, with a close and reopen every
// hundred commands as help visits make them.
TEST(SimulatedLine, TakesEveryCommandThroughReopens) {
  SimulatedLine line;
  SerialLink link(noPorts(), [] {});
  std::string sent;
  for (int n = 0; n < 3000; ++n) {
    if (n % 100 == 0) {
      link.close();
      link.openDevice(line.devicePath());
    }
    link.writeLine(command(n));
    sent += command(n) + "\r";
  }
  link.close();
  line.stop();
  EXPECT_EQ(line.received().size(), sent.size());
  EXPECT_TRUE(line.received() == sent) << "bytes lost, doubled or out of order";
}

TEST(SimulatedLine, BytesArriveUntranslated) {
  SimulatedLine line;
  SerialLink link(noPorts(), [] {});
  link.openDevice(line.devicePath());
  link.writeLine(std::string("\n\t\x03\x1a\x11\x13\xff", 7));
  link.close();
  line.stop();
  EXPECT_EQ(line.received(), std::string("\n\t\x03\x1a\x11\x13\xff\r", 8));
}

TEST(SimulatedLine, StopIsFinalAndRepeatable) {
  SimulatedLine line;
  line.stop();
  line.stop();
  EXPECT_EQ(line.received(), "");
}

}  // namespace
}  // namespace kova
