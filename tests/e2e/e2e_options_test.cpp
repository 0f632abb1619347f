// The command line end to end: the real program started with options, in a
// pseudo-terminal where it draws its screen, or without one where it only
// prints.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "e2e_fixture.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;

class Options : public EndToEndFixture {
 protected:
  // Starts the program with `args` in a pseudo-terminal; the fake unit (with
  // `ports`) is made on the first start.
  PtySession& startWith(const std::vector<std::string>& args, SessionOptions options = {},
                        std::vector<std::string> ports = {"ttyUSB0"}) {
    session_.reset();
    if (!unit_) unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT, std::move(ports));
    options.binary = argumentScript(directory_, KOVA_E2E_BINARY, args);
    options.directory = directory_.string();
    session_ = std::make_unique<PtySession>(std::move(options));
    return *session_;
  }

  CommandResult run(const std::vector<std::string>& args) {
    return runCommand(KOVA_E2E_BINARY, args, directory_.string());
  }

  // The device the fake unit's port `name` leads to, as row 5 names it.
  static std::string shownName(const std::string& name) {
    std::string device = fs::canonical(fs::path(KOVA_E2E_ROOT) / "dev" / name).string();
    return device.substr(std::string("/dev/").size());
  }
};

TEST_F(Options, PortThroughAByIdLinkOpensThatDevice) {
  // Line 1 names a COM port the machine lacks: with --port it is read, not used.
  writeSetup("2\r\n8388608.0\r\n2ABB4D86\r\n");
  unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT, std::vector<std::string>{"ttyUSB0"});
  const fs::path byId = directory_ / "serial/by-id";
  fs::create_directories(byId);
  const fs::path link = byId / "usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
  fs::create_symlink(fs::path(KOVA_E2E_ROOT) / "dev/ttyUSB0", link);

  PtySession& session = startWith({"--port", link.string()});
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_EQ(screen().text(5, 50, 31), "Connect Generator to " + shownName("ttyUSB0") +
                                           std::string(10 - shownName("ttyUSB0").size(), ' '));
  EXPECT_EQ(screen().text(6, 50, 26), "Useful Range: 1Hz - 19MHz ");
  enter("10000000\r", "F=32F0AA49");
  ASSERT_TRUE(unit_->waitBytes(11));
  EXPECT_EQ(unit_->received(), "F=32F0AA49\r");

  // A help visit closes the device and opens it again by the same path.
  const int opensBefore = unit_->opens();
  session.type(kF1);
  ASSERT_TRUE(session.waitFor([&] { return screenHas("HELP INFORMATION"); })) << screen().dump();
  for (int page = 0; page < 4; ++page) {
    session.type("\r");
    session.pump(50);
  }
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  enter("#2ABB4D86\r", "F=2ABB4D86");
  ASSERT_TRUE(unit_->waitBytes(22));
  EXPECT_EQ(unit_->received(), "F=32F0AA49\rF=2ABB4D86\r");
  EXPECT_EQ(unit_->opens(), opensBefore + 1);
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(Options, PortThatIsNoDeviceStopsAsAMissingPortDoes) {
  writeSetup(kExampleSetup);
  PtySession& session = startWith({"--port", (directory_ / "nothing-here").string()});
  ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }))
      << screen().dump();
  EXPECT_TRUE(screenHas(reportLine("Device unavailable"))) << screen().dump();
  // The setup block was drawn: the stop came at the open, after it.
  EXPECT_EQ(screen().text(5, 50, 21), "Connect Generator to ");
  session.pump(100);  // keys typed before the prompt's pause do not count
  session.type("x");
  EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(Options, SetupReadsTheNamedFileInsteadOfKovaSet) {
  writeSetup("3\r\n1\r\n1\r\n");  // would stop with "Bad file name"
  std::ofstream(directory_ / "unit-a.txt", std::ios::binary) << "1\r\n10000000\r\n32F0AA49\r\n";
  PtySession& session = startWith({"--setup", (directory_ / "unit-a.txt").string()});
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_EQ(screen().text(7, 50, 27), "Ref Freq:   10000000    Hz ");
  EXPECT_EQ(screen().text(8, 50, 26), "'F':        32F0AA49   HEX");
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(Options, SetupFileMissingIsFileNotFound) {
  writeSetup(kExampleSetup);  // not looked at
  PtySession& session = startWith({"--setup=absent.set"});
  ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }))
      << screen().dump();
  EXPECT_TRUE(screenHas(reportLine("File not found"))) << screen().dump();
  session.pump(100);  // keys typed before the prompt's pause do not count
  session.type("x");
  EXPECT_EQ(session.waitExit(), 0);
}

}  // namespace
}  // namespace kova::e2e
