// Row 5 for a device opened by its path: the name fits the row whatever its
// length, and the rest of the setup block stands where it always does.

#include <gtest/gtest.h>

#include <string>

#include "console/main_screen.h"
#include "console/main_screen_map.h"
#include "support/fake_boundary.h"
#include "support/screen_text.h"
#include "support/scripted_console.h"

namespace kova {
namespace {

using test::rowText;

TEST(PortDeviceName, FitsTheTenColumnsAfterTheLabel) {
  ASSERT_EQ(screen_map::kPortDeviceWidth, 10);
  struct Case {
    const char* device;
    const char* shown;
  };
  const Case cases[] = {
      {"/dev/ttyUSB0", "ttyUSB0"},  // /dev/ goes
      {"/dev/ttyACM10", "ttyACM10"},
      {"/dev/pts/7", "pts/7"},
      {"ttyS0", "ttyS0"},
      {"/dev/ttyUSB1234", "ttyUSB1234"},   // exactly ten
      {"/dev/ttyUSB12345", "..USB12345"},  // eleven: the end, which differs between ports
      {"/tmp/kova/port", "..ova/port"},
      {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "..00-port0"},
  };
  for (const Case& c : cases) {
    const std::string shown = screen_map::fitPortDevice(c.device);
    EXPECT_EQ(shown, c.shown) << c.device;
    EXPECT_LE(shown.size(), 10u) << c.device;
  }
}

class PortDeviceLine : public ::testing::Test {
 protected:
  void redraw(std::string_view device) {
    console.screen().clearScreen();
    console.screen().setForeground(2);
    EXPECT_TRUE(mainScreen.drawSetupBlock(SetupBlock{"1", 8388608, "2ABB4D86", 85.46330332756042, device}));
  }

  test::ScriptedConsole console;
  const ScreenModel& screen = console.screen();
  test::FakeBoundary boundary{console};
  MainScreen mainScreen{console, boundary};
};

TEST_F(PortDeviceLine, NamesTheDeviceInPlaceOfCom) {
  redraw("/dev/ttyUSB3");
  EXPECT_EQ(rowText(screen, 5, 50), "Connect Generator to ttyUSB3   ");
  EXPECT_EQ(screen.cell(5, 71).attr, makeAttr(2, 0, false));
  EXPECT_EQ(rowText(screen, 6, 1, 49), std::string(49, ' '));
  EXPECT_EQ(rowText(screen, 6, 50, 75), "Useful Range: 1Hz - 19MHz ");
}

TEST_F(PortDeviceLine, ALongNameStaysOnItsRow) {
  redraw("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
  EXPECT_EQ(rowText(screen, 5, 50), "Connect Generator to ..00-port0");
  // Nothing wrapped onto row 6, whose start the line end leaves blank.
  EXPECT_EQ(rowText(screen, 6, 1, 49), std::string(49, ' '));
  EXPECT_EQ(rowText(screen, 7, 50, 75), "Ref Freq:   8388608    Hz ");
}

TEST_F(PortDeviceLine, WithoutADeviceThePortTextAsBefore) {
  redraw("");
  EXPECT_EQ(rowText(screen, 5, 50, 74), "Connect Generator to COM1");
}

}  // namespace
}  // namespace kova
