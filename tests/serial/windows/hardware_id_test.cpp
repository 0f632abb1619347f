/*
 * Checks that the vendor and product ids are picked out of a Windows hardware id, whatever
 * separator or letter case it uses.
 */
#include <gtest/gtest.h>

#include "serial/windows/hardware_id.h"

namespace kova {
namespace {

TEST(WindowsHardwareId, TheUsbIdsOfEachForm) {
  // The result is in upper case, so Vid_067b&Pid_2303 gives 067B:2303. A short, non-hex or missing
  // id gives an empty string.
  const struct {
    const char* hardwareId;
    const char* usbId;
  } cases[] = {
      {"USB\\VID_0403&PID_6001&REV_0600", "0403:6001"},
      {"FTDIBUS\\VID_0403+PID_6001+A10K1234A\\0000", "0403:6001"},
      {"USB\\Vid_067b&Pid_2303&Rev_0300", "067B:2303"},
      {"USB\\VID_1A86&PID_7523", "1A86:7523"},
      {"ACPI\\PNP0501", ""},
      {"USB\\VID_04&PID_6001", ""},
      {"USB\\VID_GGGG&PID_6001", ""},
      {"USB\\VID_0403", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(usbIdOfHardwareId(c.hardwareId), c.usbId) << c.hardwareId;
}

}  // namespace
}  // namespace kova
