// The port table described for --list-ports, on a fake sysfs tree: a
// built-in UART, empty UART slots, two USB adapters with by-id links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "serial/port_table.h"
#include "support/pty_ports.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

// gtest constructs the fixture anew for each test, so a test may add or delete files in the tree
// without affecting the others.
class PortListing : public ::testing::Test {
 protected:
  PortListing() {
    const PortTableRoots roots = sys.roots();
    // sysClassTty ends in class/tty, so two steps up reach the root that holds devices. usbDevice
    // and byId build on sysDir and devDir, so both must be set before those helpers are called.
    sysDir = fs::path(roots.sysClassTty).parent_path().parent_path();
    devDir = roots.dev;

    sys.addPort("ttyS0", "pnp0/00:04/ttyS0", "4", "serial8250");  // a 16550A
    for (int slot = 1; slot <= 3; ++slot) {                       // slots without a UART
      const std::string name = "ttyS" + std::to_string(slot);
      sys.addPort(name, "platform/serial8250/" + name, "0", "serial8250");
    }
    sys.addVirtual("tty1");
    sys.addPort("ttyUSB0", kFtdi + "/1-2:1.0/ttyUSB0", std::nullopt, "ftdi_sio");
    // The attributes belong to the USB device, one level above the interface 1-2:1.0 that carries
    // the tty. An ofstream creates no directories, so the path must already exist, which is why
    // addPort comes first.
    usbDevice(kFtdi, "0403", "6001", "FT232R USB UART");
    sys.addPort("ttyACM0", kAcm + "/3-1:1.0", std::nullopt, "cdc_acm");
    usbDevice(kAcm, "2341", "0043", "Arduino Uno");
    for (const char* name : {"ttyS0", "ttyUSB0", "ttyACM0"})
      sys.linkDevice(name, "/nonexistent/pts");

    fs::create_directories(devDir / "serial/by-id");
    // A relative target is resolved from the link's own directory: serial/by-id/../../ttyUSB0 is
    // ttyUSB0 in devDir. The next link has an absolute target, so both forms are covered.
    byId("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "../../ttyUSB0");
    byId("usb-Arduino__www.arduino.cc__0043_7563331313335-if00", (devDir / "ttyACM0").string());
    byId("usb-Other_Device-if00", "../../ttyUSB9");  // a port that is not in the table
  }

  void usbDevice(const std::string& path, const char* vendor, const char* product,
                 const char* name) {
    const fs::path device = sysDir / "devices" / path;
    // Written with a line end, which must not reach the description: 0403 and 6001 are expected as
    // 0403:6001.
    std::ofstream(device / "idVendor") << vendor << "\n";
    std::ofstream(device / "idProduct") << product << "\n";
    std::ofstream(device / "product") << name << "\n";
  }
  void byId(const std::string& name, const std::string& target) {
    fs::create_symlink(target, devDir / "serial/by-id" / name);
  }

  const std::string kFtdi = "pci0000:00/0000:00:14.0/usb1/1-2";
  const std::string kAcm = "pci0000:00/0000:00:1d.0/usb3/3-1";
  test::FakeSysfs sys;
  fs::path sysDir;
  fs::path devDir;
};

TEST_F(PortListing, EveryPortWithItsDriverAndUsbDetails) {
  const std::vector<PortDescription> ports = PortTable(sys.roots()).describePorts();
  // Seven tty entries go in and three come out: ttyS1 to ttyS3 and tty1 are left out. The assert
  // ends the test on another count, so the indexing below stays in range.
  ASSERT_EQ(ports.size(), 3u);

  EXPECT_EQ(ports[0].comNumber, 1);
  EXPECT_EQ(ports[0].name, "ttyS0");
  EXPECT_EQ(ports[0].devicePath, (devDir / "ttyS0").string());
  EXPECT_EQ(ports[0].driver, "serial8250");
  EXPECT_FALSE(ports[0].onUsb);
  EXPECT_EQ(ports[0].usbId, "");
  EXPECT_EQ(ports[0].byIdPath, "");

  EXPECT_EQ(ports[1].comNumber, 2);
  EXPECT_EQ(ports[1].name, "ttyACM0");  // USB ports after the built-in one, by name
  EXPECT_EQ(ports[1].driver, "cdc_acm");
  EXPECT_TRUE(ports[1].onUsb);
  EXPECT_EQ(ports[1].usbId, "2341:0043");
  EXPECT_EQ(ports[1].product, "Arduino Uno");
  // The path of the link itself is expected, not the device its target names.
  EXPECT_EQ(
      ports[1].byIdPath,
      (devDir / "serial/by-id/usb-Arduino__www.arduino.cc__0043_7563331313335-if00").string());

  EXPECT_EQ(ports[2].comNumber, 3);
  EXPECT_EQ(ports[2].name, "ttyUSB0");
  EXPECT_EQ(ports[2].driver, "ftdi_sio");
  EXPECT_EQ(ports[2].usbId, "0403:6001");
  EXPECT_EQ(ports[2].product, "FT232R USB UART");
  EXPECT_EQ(ports[2].byIdPath,
            (devDir / "serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0").string());
}

TEST_F(PortListing, TheOrderIsThePortTablesOrder) {
  const PortTable table(sys.roots());
  const std::vector<PortDescription> ports = table.describePorts();
  const std::vector<std::string> names = table.ports();
  ASSERT_EQ(ports.size(), names.size());
  for (std::size_t i = 0; i < ports.size(); ++i) {
    EXPECT_EQ(ports[i].name, names[i]);
    // The COM number in a description has to lead devicePath to the same device, so numbering that
    // differs between the two calls fails here.
    EXPECT_EQ(ports[i].devicePath, table.devicePath(ports[i].comNumber));
  }
}

TEST_F(PortListing, AUsbPortWithoutAttributesOrLinks) {
  fs::remove_all(devDir / "serial");
  // idProduct stays in place, so the empty id expected below also shows that half a pair is not
  // reported as :6001.
  fs::remove(sysDir / "devices" / kFtdi / "idVendor");
  fs::remove(sysDir / "devices" / kFtdi / "product");
  const std::vector<PortDescription> ports = PortTable(sys.roots()).describePorts();
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_TRUE(ports[2].onUsb);
  EXPECT_EQ(ports[2].usbId, "");
  EXPECT_EQ(ports[2].product, "");
  // ttyACM0 keeps its attributes but lost its link with the whole serial directory, which gives an
  // empty path rather than an error.
  EXPECT_EQ(ports[1].byIdPath, "");
}

// Current kernels put the serial core's own devices between a UART's tty and
// the UART: the tty's device is bound to "port", its parent to "ctrl".
// The journal's name for a device: its by-id link wherever it was opened from.
TEST_F(PortListing, StableNameIsTheByIdLink) {
  // A plain file under devDir with no sysfs entry: stableName has to work for a path that the
  // table does not list as a port.
  std::ofstream(devDir / "ttyUSB5") << "";
  byId("usb-Second_Name-if00", "../../ttyUSB5");
  byId("usb-First_Name-if00", (devDir / "ttyUSB5").string());
  const PortTable table(sys.roots());
  // Two links lead to ttyUSB5. The one that sorts first by name is expected, although it was made
  // second, and even when the other link is the path given.
  const std::string first = (devDir / "serial/by-id/usb-First_Name-if00").string();
  EXPECT_EQ(table.stableName((devDir / "ttyUSB5").string()), first);
  EXPECT_EQ(table.stableName((devDir / "serial/by-id/usb-Second_Name-if00").string()), first);
  // No link to it, or nothing there: the path as given.
  std::ofstream(devDir / "ttyUSB6") << "";
  // ttyUSB0 does have a by-id link from the fixture, but linkDevice was given a target that does
  // not exist, so it belongs to the nothing-there cases.
  for (const std::string& path : {(devDir / "ttyUSB6").string(), std::string("/nonexistent/tty"),
                                  (devDir / "ttyUSB0").string()}) {
    EXPECT_EQ(table.stableName(path), path);
  }
}

// Name and driver are joined into one string so that a single comparison checks order and driver
// together. Taking the driver nearest to the tty would give port for all three.
TEST(PortListingSerialCore, TheDriverIsTheHardwaresAboveTheCoresDevices) {
  test::FakeSysfs sys;
  sys.addSerialCorePort("ttyS0", "pnp0/00:00", "serial");
  sys.addSerialCorePort("ttyS1", "platform/serial8250", "serial8250");
  sys.addSerialCorePort("ttyAMA0", "platform/soc/3f201000.serial", "uart-pl011");
  std::vector<std::string> drivers;
  for (const PortDescription& port : PortTable(sys.roots()).describePorts()) {
    drivers.push_back(port.name + " " + port.driver);
  }
  EXPECT_EQ(drivers,
            (std::vector<std::string>{"ttyAMA0 uart-pl011", "ttyS0 serial", "ttyS1 serial8250"}));
}

TEST(PortListingSerialCore, NoDriverAboveTheCoreLeavesTheCoresOwn) {
  test::FakeSysfs sys;
  sys.addSerialCorePort("ttyS0", "platform/serial8250", "serial8250");
  const fs::path sysDir = fs::path(sys.roots().sysClassTty).parent_path().parent_path();
  // With the hardware's driver gone, the result falls back to the one bound to the tty's own
  // device, port. at(0) throws on an empty list, which fails the test instead of reading past the
  // end.
  fs::remove(sysDir / "devices/platform/serial8250/driver");
  EXPECT_EQ(PortTable(sys.roots()).describePorts().at(0).driver, "port");
}

TEST(PortListingEmpty, AMachineWithoutPorts) {
  test::FakeSysfs sys;
  sys.addVirtual("tty0");
  sys.addPort("ttyS0", "platform/serial8250/ttyS0", "0", "serial8250");
  EXPECT_TRUE(PortTable(sys.roots()).describePorts().empty());
  // Roots that do not exist give an empty list, not an exception.
  EXPECT_TRUE(PortTable(PortTableRoots{"/nonexistent/kova/class/tty", "/nonexistent/kova/dev"})
                  .describePorts()
                  .empty());
}

}  // namespace
}  // namespace kova
