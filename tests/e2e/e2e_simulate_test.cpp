// --simulate end to end: the whole program against the unit it simulates on a
// pseudo-terminal, with no KOVA.SET, no port tree and no serial device.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "argument_script.h"
#include "e2e_fixture.h"
#include "program_run.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;

class Simulate : public EndToEndFixture {
 protected:
  void SetUp() override {
    EndToEndFixture::SetUp();
    // No port tree at all: the simulated unit needs none.
    fs::remove_all(KOVA_E2E_ROOT);
  }

  PtySession& startSimulated(std::vector<std::string> args = {"--simulate"}) {
    SessionOptions options;
    options.binary = argumentScript(directory_, KOVA_E2E_BINARY, args);
    options.directory = directory_.string();
    session_ = std::make_unique<PtySession>(std::move(options));
    return *session_;
  }

  // What the program holds open: every descriptor's target.
  static std::vector<std::string> openFiles(pid_t pid) {
    std::vector<std::string> targets;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      std::error_code linkError;
      targets.push_back(fs::read_symlink(entry.path(), linkError).string());
    }
    return targets;
  }

  void leaveHelp() {
    for (int page = 0; page < 4; ++page) {
      session_->type("\r");
      session_->pump(50);
    }
    ASSERT_TRUE(mainScreenShown()) << screen().dump();
  }

  // The program's output after the end of the screen.
  bool outputHas(const std::string& text) const {
    return session_->output().find(text) != std::string::npos;
  }
};

TEST_F(Simulate, TheWholeProgramWithoutKovaSetOrAnyDevice) {
  ASSERT_FALSE(fs::exists(directory_ / "KOVA.SET"));
  PtySession& session = startSimulated();
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_EQ(screen().text(5, 50, 30), "Connect Generator to simulator");
  EXPECT_EQ(screen().text(7, 50, 26), "Ref Freq:   8388608    Hz ");
  EXPECT_EQ(screen().text(8, 50, 26), "'F':        2ABB4D86   HEX");
  EXPECT_EQ(screen().text(9, 50, 25), "Step Size:  0.01170093 Hz");

  // No serial device and nothing of sysfs is held open (descriptors the test
  // runner passed on aside, all the program holds are its terminal, the
  // simulated line's pseudo-terminal and pipes).
  for (const std::string& target : openFiles(session.pid())) {
    for (const char* serial :
         {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyAMA", "/dev/serial", "/sys/"}) {
      EXPECT_NE(target.rfind(serial, 0), 0u) << target;
    }
  }
  // The simulated unit's end of its line, inside the program.
  bool holdsMaster = false;
  for (const std::string& target : openFiles(session.pid())) {
    holdsMaster = holdsMaster || target == "/dev/ptmx" || target == "/dev/pts/ptmx";
  }
  EXPECT_TRUE(holdsMaster);

  enter("10000000\r", "F=32F0AA49");
  session.type(kF1);
  ASSERT_TRUE(session.waitFor([&] { return screenHas("HELP INFORMATION"); })) << screen().dump();
  leaveHelp();
  enter("#2ABB4D86\r", "F=2ABB4D86");
  enter("-1\r", "F=FFFFFFAB");
  session.type(kEsc);
  const int status = session.waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  session.pump(50);

  EXPECT_TRUE(
      outputHas("The simulated unit received 3 commands:\r\n"
                "  F=32F0AA49      9999999.997 Hz\r\n"
                "  F=2ABB4D86      8388608.000 Hz\r\n"
                "  F=FFFFFFAB     50255104.165 Hz\r\n"))
      << session.output().substr(session.output().rfind("\x1b[?25h"));
  EXPECT_TRUE(
      outputHas("No KOVA.SET here, so the simulation used the example settings (COM 1,\r\n"
                "8388608.0 Hz, 2ABB4D86).\r\n"));
  EXPECT_FALSE(fs::exists(KOVA_E2E_ROOT)) << "nothing made a port tree";
}

TEST_F(Simulate, KovaSetInTheDirectoryIsUsed) {
  writeSetup("2\r\n10000000\r\n32F0AA49\r\n");
  PtySession& session = startSimulated();
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_EQ(screen().text(7, 50, 27), "Ref Freq:   10000000    Hz ");
  enter("#32F0AA49\r", "F=32F0AA49");
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
  session.pump(50);
  EXPECT_TRUE(outputHas("  F=32F0AA49     10000000.000 Hz\r\n")) << session.output();
  EXPECT_FALSE(outputHas("example settings"));
}

TEST_F(Simulate, SetupOptionIsUsed) {
  std::ofstream(directory_ / "other.set", std::ios::binary) << "1\r\n5000000\r\n1977D4F5\r\n";
  PtySession& session = startSimulated({"--simulate", "--setup", "other.set"});
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  EXPECT_EQ(screen().text(7, 50, 26), "Ref Freq:   5000000    Hz ");
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
  session.pump(50);
  EXPECT_TRUE(outputHas("The simulated unit received no command.")) << session.output();
  EXPECT_FALSE(outputHas("example settings"));
}

// More commands than a pseudo-terminal holds unread: the unit reads them all.
TEST_F(Simulate, ManyCommandsAllArrive) {
  PtySession& session = startSimulated();
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  constexpr int kEntries = 6000;  // 66000 bytes on the line, more than the kernel buffers
  for (int n = 0; n < kEntries; ++n) {
    session.type("#" + std::to_string(n % 10) + "\r");
    if (n % 500 == 499) {
      ASSERT_TRUE(session.waitForText(20, 43, "F=0000000" + std::to_string(n % 10)));
    }
  }
  session.type(kEsc);
  ASSERT_EQ(session.waitExit(10000), 0);
  session.pump(50);
  EXPECT_TRUE(outputHas("The simulated unit received 6000 commands:")) << session.output().size();
}

TEST_F(Simulate, CannotGoWithPort) {
  RunOptions options;
  options.in = Stdin::kDevNull;
  const RunResult result = runProgram(KOVA_E2E_BINARY, {"--simulate", "--port", "/dev/null"},
                                      directory_.string(), options);
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 2);
  EXPECT_EQ(result.err,
            "kova4: --simulate opens a port of its own, not --port (see kova4 --help)\n");
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace kova::e2e
