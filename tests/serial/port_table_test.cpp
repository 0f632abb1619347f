#include "serial/port_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "serial/natural_order.h"
#include "support/pty_ports.h"

namespace kova {
namespace {

using Names = std::vector<std::string>;

TEST(NaturalOrder, DigitRunsCompareByValue) {
  struct Case {
    const char* less;
    const char* more;
  };
  const Case cases[] = {
      {"ttyS2", "ttyS10"},     // value, not text
      {"ttyS9", "ttyS10"},     // longer run, larger value
      {"ttyACM0", "ttyS0"},    // letters compare as text
      {"ttyS1", "ttyS1a"},     // a prefix comes first
      {"ttyS01", "ttyS1"},     // same value: ordered by text so the order stays strict
      {"ttyUSB1", "ttyUSB02"}  // leading zeros do not count
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(naturalLess(c.less, c.more)) << c.less << " < " << c.more;
    EXPECT_FALSE(naturalLess(c.more, c.less)) << c.more << " > " << c.less;
  }
  EXPECT_FALSE(naturalLess("ttyS3", "ttyS3"));
}

TEST(PortTable, BuiltInPortsInNaturalOrder) {
  test::FakeSysfs sys;
  for (const char* name : {"ttyS10", "ttyS2", "ttyS0"}) sys.addBuiltIn(name);
  EXPECT_EQ(PortTable(sys.roots()).ports(), (Names{"ttyS0", "ttyS2", "ttyS10"}));
}

TEST(PortTable, UsbPortsOnly) {
  test::FakeSysfs sys;
  sys.addUsb("ttyUSB1");
  sys.addUsb("ttyUSB0");
  sys.addPort("ttyACM0", "pci0000:00/0000:00:14.0/usb2/2-3/2-3:1.0", std::nullopt, "cdc_acm");
  const PortTable table(sys.roots());
  EXPECT_EQ(table.ports(), (Names{"ttyACM0", "ttyUSB0", "ttyUSB1"}));
  EXPECT_EQ(table.devicePath(1), sys.roots().dev + "/ttyACM0");
}

TEST(PortTable, BuiltInBeforeUsbWhateverTheNames) {
  test::FakeSysfs sys;
  sys.addUsb("ttyACM0");  // sorts before ttyS by name, but is on USB
  sys.addUsb("ttyUSB0", 2);
  sys.addBuiltIn("ttyS1");
  sys.addPort("ttyAMA0", "platform/fe201000.serial", std::nullopt, "uart-pl011");
  EXPECT_EQ(PortTable(sys.roots()).ports(), (Names{"ttyAMA0", "ttyS1", "ttyACM0", "ttyUSB0"}));
}

TEST(PortTable, EmptyUartSlotsAndUnboundEntriesAreNotPorts) {
  test::FakeSysfs sys;
  // Every 8250 slot is bound to the serial-base "port" driver; only `type`
  // tells a real UART (4, a 16550A) from an empty slot (0).
  for (int i = 0; i < 32; ++i) {
    sys.addPort("ttyS" + std::to_string(i), "platform/serial8250/serial8250:0." + std::to_string(i),
                i == 4 ? "4" : "0", "port");
  }
  sys.addVirtual("tty1");
  sys.addVirtual("console");
  sys.addPort("ttyUSB0", "pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0", std::nullopt, std::nullopt);
  EXPECT_EQ(PortTable(sys.roots()).ports(), (Names{"ttyS4"}));
}

TEST(PortTable, MissingTreeHasNoPorts) {
  const PortTable table(PortTableRoots{"/nonexistent/kova/class/tty", "/nonexistent/kova/dev"});
  EXPECT_TRUE(table.ports().empty());
  EXPECT_EQ(table.devicePath(1), "");
}

TEST(PortTable, DevicePathCountsFromOne) {
  test::FakeSysfs sys;
  sys.addBuiltIn("ttyS0");
  sys.addUsb("ttyUSB0");
  const PortTable table(sys.roots());
  EXPECT_EQ(table.devicePath(1), sys.roots().dev + "/ttyS0");
  EXPECT_EQ(table.devicePath(2), sys.roots().dev + "/ttyUSB0");
  EXPECT_EQ(table.devicePath(3), "");
  EXPECT_EQ(table.devicePath(0), "");
}

}  // namespace
}  // namespace kova
