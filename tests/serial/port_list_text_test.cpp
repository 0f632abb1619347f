/*
 * Checks the text portListText makes from a list of port descriptions, comparing whole strings so
 * that spacing and line ends count too. The two helpers build descriptions without touching a
 * device: one for a port with just a driver, one that adds the USB fields, where an empty string
 * stands for an absent detail. Each test passes a list and spells out the expected text.
 */
#include "serial/port_list_text.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

PortDescription builtIn(int com, const char* name) {
  PortDescription port;
  port.comNumber = com;
  port.name = name;
  port.devicePath = std::string("/dev/") + name;
  port.driver = "serial8250";
  return port;
}

PortDescription usb(int com, const char* name, const char* driver, const char* id,
                    const char* product, const char* byId) {
  PortDescription port;
  port.comNumber = com;
  port.name = name;
  port.devicePath = std::string("/dev/") + name;
  port.driver = driver;
  port.onUsb = true;
  port.usbId = id;
  port.product = product;
  port.byIdPath = byId;
  return port;
}

TEST(PortListText, TheSystemConsoleIsMarked) {
  PortDescription console = builtIn(1, "ttyS0");
  console.systemConsole = true;
  const std::vector<PortDescription> ports{
      console, builtIn(2, "ttyS1"),
      usb(3, "ttyUSB0", "ftdi_sio", "0403:6001", "FT232R USB UART", "")};
  // Columns are as wide as their longest entry plus two blanks. Here the driver column takes 10 +
  // 2 and the console column 7 + 2, so ftdi_sio (8) is followed by 13 blanks. COM2 ends right
  // after its driver, without padding.
  EXPECT_EQ(portListText(ports),
            "COM1  /dev/ttyS0    serial8250  console\n"
            "COM2  /dev/ttyS1    serial8250\n"
            "COM3  /dev/ttyUSB0  ftdi_sio             0403:6001  \"FT232R USB UART\"\n");
}

TEST(PortListText, OneAlignedLinePerPort) {
  const std::vector<PortDescription> ports{
      builtIn(1, "ttyS0"),
      usb(2, "ttyACM0", "cdc_acm", "2341:0043", "Arduino Uno",
          "/dev/serial/by-id/usb-Arduino-if00"),
      usb(3, "ttyUSB0", "ftdi_sio", "0403:6001", "FT232R USB UART",
          "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"),
      usb(4, "ttyUSB1", "pl2303", "067b:2303", "", ""),
  };
  // No port is marked as console, so that column is gone. An empty product prints no quotes, and
  // COM4 ends at its id.
  EXPECT_EQ(portListText(ports),
            "COM1  /dev/ttyS0    serial8250\n"
            "COM2  /dev/ttyACM0  cdc_acm     2341:0043  \"Arduino Uno\"      "
            "/dev/serial/by-id/usb-Arduino-if00\n"
            "COM3  /dev/ttyUSB0  ftdi_sio    0403:6001  \"FT232R USB UART\"  "
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0\n"
            "COM4  /dev/ttyUSB1  pl2303      067b:2303\n");
}

TEST(PortListText, BuiltInPortsOnlyHaveThreeColumns) {
  EXPECT_EQ(portListText({builtIn(1, "ttyS0"), builtIn(2, "ttyS10")}),
            "COM1  /dev/ttyS0   serial8250\n"
            "COM2  /dev/ttyS10  serial8250\n");
}

TEST(PortListText, NoPortsNoLines) {
  EXPECT_EQ(portListText({}), "");
}

}  // namespace
}  // namespace kova
