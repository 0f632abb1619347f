/*
 * Checks how a given port name becomes the path to open and the COM number, then how the port
 * table names its numbered ports.
 */
#include <gtest/gtest.h>

#include "serial/port_table.h"
#include "serial/windows/port_path.h"

namespace kova {
namespace {

// A number of 0 marks a name left as given: here COM0, a leading zero, a trailing colon and
// anything above 9999.
TEST(WindowsPortPath, ComNamesTakeTheDeviceFormOthersStayAsGiven) {
  const struct {
    const char* given;
    const char* path;
    int number;
  } cases[] = {
      {"COM7", "\\\\.\\COM7", 7},
      {"com12", "\\\\.\\COM12", 12},
      {"\\\\.\\COM12", "\\\\.\\COM12", 12},
      {"\\\\.\\com3", "\\\\.\\COM3", 3},
      {"COM9999", "\\\\.\\COM9999", 9999},
      {"COM10000", "COM10000", 0},
      {"COM0", "COM0", 0},
      {"COM07", "COM07", 0},
      {"COM", "COM", 0},
      {"COM1:", "COM1:", 0},
      {"COMX", "COMX", 0},
      {"\\\\.\\pipe\\line", "\\\\.\\pipe\\line", 0},
      {"/dev/ttyS0", "/dev/ttyS0", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windowsPortPath(c.given), c.path) << c.given;
    EXPECT_EQ(windowsComNumber(c.given), c.number) << c.given;
  }
}

// Ports count from 1, so index 0 has an empty path.
TEST(WindowsPortTable, ComNIsTheSystemsComN) {
  const PortTable table;
  EXPECT_EQ(table.devicePath(1), "\\\\.\\COM1");
  EXPECT_EQ(table.devicePath(2), "\\\\.\\COM2");
  EXPECT_EQ(table.devicePath(0), "");
}

}  // namespace
}  // namespace kova
