// A port the kernel's console is on, end to end: every mode refuses it as
// "Device unavailable" with a line that says why and how to free it, and
// opens nothing; --list-ports marks it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "argument_script.h"
#include "e2e_fixture.h"
#include "program_run.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;

// The expected port names in these tests are built from this path, so it has to lie under the same
// root that SetUp hands to FakeUnit.
const std::string kDev = std::string(KOVA_E2E_ROOT) + "/dev";

// What every refusal's note says, whatever the mode.
void expectConsoleNote(const std::string& text, const std::string& port) {
  // The port is matched exactly as the caller spells it: a by-id link has to appear as the link,
  // not as the ttyS0 it leads to.
  EXPECT_NE(text.find("kova4: " + port + " is the system console"), std::string::npos) << text;
  EXPECT_NE(text.find("raspi-config"), std::string::npos) << text;
  EXPECT_NE(text.find("cmdline.txt"), std::string::npos) << text;
}

class SystemConsole : public EndToEndFixture {
 protected:
  // COM1 (ttyS0) carries the kernel's console; COM2 (ttyUSB0) does not.
  void SetUp() override {
    EndToEndFixture::SetUp();
    unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT, std::vector<std::string>{"ttyS0", "ttyUSB0"});
    unit_->makeConsole({0});
    byId_ = kDev + "/serial/by-id/platform-console-port0";
    fs::create_directories(kDev + "/serial/by-id");
    // The target is relative to the link's own directory: two levels up from serial/by-id is dev,
    // which gives dev/ttyS0. create_symlink throws if the link already exists, unlike
    // create_directories, so the tree must not hold one from an earlier test.
    fs::create_symlink("../../ttyS0", byId_);
  }

  // Runs the program once without a pseudo-terminal session, in the directory where writeSetup
  // puts the setup file. Standard input is /dev/null, so a mode that tried to read keys would meet
  // end of file instead of hanging the test.
  RunResult run(const std::vector<std::string>& args) {
    RunOptions options;
    options.in = Stdin::kDevNull;
    return runProgram(KOVA_E2E_BINARY, args, directory_.string(), options);
  }

  std::string byId_;
};

TEST_F(SystemConsole, ScriptModesRefuseItAndOpenNothing) {
  writeSetup(kExampleSetupFile);  // COM1
  struct Case {
    std::vector<std::string> args;
    std::string port;  // as the note names it
  };
  // A port taken from the setup file is named by COM number and path, one given with --port by the
  // text of the argument alone.
  const Case cases[] = {
      {{"--send", "10000000"}, "COM1 (" + kDev + "/ttyS0)"},
      {{"--status"}, "COM1 (" + kDev + "/ttyS0)"},
      {{"--send", "10000000", "--port", kDev + "/ttyS0"}, kDev + "/ttyS0"},
      {{"--status", "--port", byId_}, byId_},
      {{"--send", "10000000", "--save", "--port", byId_}, byId_},
      {{"--binary", "--status"}, "COM1 (" + kDev + "/ttyS0)"},
      {{"--probe", "--port", byId_}, byId_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const RunResult result = run(c.args);
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("kova4: Device unavailable\n")) << result.err;
    expectConsoleNote(result.err, c.port);
    // Two lines: the stop and the note.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  }
  // The counters add up over the whole loop, so one check here covers all the cases: a single open
  // by any of them makes it fail.
  EXPECT_EQ(unit_->opens(0), 0);
  EXPECT_EQ(unit_->received(0), "");
}

TEST_F(SystemConsole, TheFullScreenProgramRefusesItAndOpensNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string port;
  };
  const Case cases[] = {
      {"COM1 of the setup file", {}, "COM1 (" + kDev + "/ttyS0)"},
      {"--port by its by-id link", {"--port", byId_}, byId_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's session ends before its setup file is rewritten and the next program
    // starts.
    session_.reset();
    writeSetup(kExampleSetupFile);
    SessionOptions options;
    options.binary = argumentScript(directory_, KOVA_E2E_BINARY, c.args);
    options.directory = directory_.string();
    session_ = std::make_unique<PtySession>(std::move(options));
    ASSERT_TRUE(session_->waitFor([&] { return screenHas(kKeyPrompt); })) << screen().dump();
    EXPECT_TRUE(screenHas(reportLine("Device unavailable"))) << screen().dump();
    // Output still on its way is collected before the offset is taken, so that what follows the
    // offset was written after the key.
    session_->pump(100);
    const std::size_t beforeKey = session_->output().size();
    session_->type("x");
    // This is the raw wait status: 0 means a normal exit with code 0, and a death by signal would
    // differ.
    EXPECT_EQ(session_->waitExit(), 0);
    session_->pump(50);
    const std::string after = session_->output().substr(beforeKey);
    expectConsoleNote(after, c.port);
    // The first line end after the note's prefix must be the last two bytes of the output, so the
    // note is a single line and nothing follows it.
    EXPECT_EQ(after.find("\r\n", after.find("kova4: ")), after.size() - 2) << after;
  }
  EXPECT_EQ(unit_->opens(0), 0);
}

TEST_F(SystemConsole, OtherPortsStillWork) {
  writeSetup("2\r\n8388608.0\r\n2ABB4D86\r\n");  // COM2: ttyUSB0
  const RunResult result = run({"--send", "10000000"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  // The word is the frequency times the setup file's F over its reference: 10000000 * 0x2ABB4D86 /
  // 8388608 = 854633033.3, cut to 0x32F0AA49.
  EXPECT_EQ(result.out, "10000000 Hz  F=32F0AA49\n");
  // "F=32F0AA49" and a carriage return make 11 bytes, awaited on port index 1, which is ttyUSB0.
  EXPECT_TRUE(unit_->waitBytes(11, 2000, 1));
  EXPECT_EQ(unit_->opens(0), 0);
}

TEST_F(SystemConsole, ListPortsMarksIt) {
  const RunResult result = run({"--list-ports"});
  EXPECT_EQ(result.exitCode(), 0);
  // The paths are padded to a common width: ttyS0 gets four spaces and ttyUSB0 two. Only the first
  // row ends in a link, because SetUp makes one for ttyS0 alone.
  EXPECT_EQ(result.out, "COM1  " + kDev + "/ttyS0    serial8250  console  " + byId_ + "\n" +
                            "COM2  " + kDev + "/ttyUSB0  usbserial\n");
  EXPECT_EQ(unit_->opens(0), 0);
}

}  // namespace
}  // namespace kova::e2e
