// --send and --status end to end: the real program run as a script runs it
// (no controlling terminal, standard input closed, no TERM) against a fake
// unit that answers "S" and "E". What is checked is what a script sees (its
// standard output, standard error and exit status) and what the unit
// receives.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/answering_unit.h"
#include "e2e_fixture.h"
#include "program_run.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace std::chrono_literals;

constexpr const char* kStatusLines =
    "R=50255055.0000000\nF=2ABB4D86A0B1C2D3\nword=2ABB4D86\nfrequency=8388599.63\n";

// Whether a script's terminal would get only plain text: no control bytes
// but the line ends.
bool plainText(const std::string& text) {
  for (const char c : text) {
    if (c != '\n' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

// The settings of the port's line, as the unit's end of it reads them.
struct LineModes {
  termios modes{};
  explicit LineModes(int fd) { ::tcgetattr(fd, &modes); }
  bool operator==(const LineModes& other) const {
    return modes.c_iflag == other.modes.c_iflag && modes.c_oflag == other.modes.c_oflag &&
           modes.c_cflag == other.modes.c_cflag && modes.c_lflag == other.modes.c_lflag &&
           cfgetispeed(&modes) == cfgetispeed(&other.modes) &&
           cfgetospeed(&modes) == cfgetospeed(&other.modes);
  }
};

class ScriptModes : public EndToEndFixture {
 protected:
  void TearDown() override {
    unit.reset();
    EndToEndFixture::TearDown();
  }

  // The answering unit on COM1; made on first use.
  AnsweringUnit& answering() {
    if (!unit) {
      restart();  // the full-screen runs' plain unit, if any, gives up the tree
      unit = std::make_unique<AnsweringUnit>(KOVA_E2E_ROOT);
    }
    return *unit;
  }

  RunResult run(const std::vector<std::string>& args, Stdin in = Stdin::kClosed,
                Stdout out = Stdout::kPipe) {
    answering();
    RunOptions options;
    options.in = in;
    options.out = out;
    return runProgram(KOVA_E2E_BINARY, args, directory_.string(), options);
  }

  std::unique_ptr<ProgramRun> startScript(const std::vector<std::string>& args) {
    answering();
    return std::make_unique<ProgramRun>(KOVA_E2E_BINARY, args, directory_.string());
  }

  // What the unit received once the program has ended (its last bytes have arrived).
  std::string wireAfter(std::size_t expected) {
    unit->waitWire(expected, expected == 0 ? 100 : 5000);
    return unit->wire();
  }

  // Fills the paused unit's line with 'x' until it takes nothing, even after
  // the kernel has had time to move what it holds into the unit's side of
  // the buffer; returns how many bytes it took.
  std::size_t fillLine() {
    const int filler = ::open(unit->devicePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(filler, 0);
    const std::string block(4096, 'x');
    std::size_t filled = 0;
    for (int refusals = 0; filler >= 0 && refusals < 3;) {
      const ssize_t taken = ::write(filler, block.data(), block.size());
      if (taken > 0) {
        filled += static_cast<std::size_t>(taken);
        refusals = 0;
      } else {
        ++refusals;
        ::usleep(50000);
      }
    }
    if (filler >= 0) ::close(filler);
    return filled;
  }

  std::unique_ptr<AnsweringUnit> unit;
};

// ---- --send ---------------------------------------------------------------

TEST_F(ScriptModes, SendPrintsWhatItSentAndTheUnitGetsTheCommand) {
  struct Case {
    const char* entry;
    const char* out;
  };
  const Case cases[] = {
      {"10000000", "10000000 Hz  F=32F0AA49\n"},
      {"0", "0 Hz  F=00000000\n"},
      {"#0", "0.00 Hz  F=00000000\n"},
      {"-1", "-1 Hz  F=FFFFFFAB\n"},
      {"0.5", ".5 Hz  F=0000002B\n"},  // as the sent-frequency box shows it
      {"21000000", "21000000 Hz  F=6AF9659A\n"},
      // A raw word: the frequency it gives under the setup file's ratio.
      {"#2ABB4D86", "8388608.00 Hz  F=2ABB4D86\n"},
      {"#0000FFFF", "-0.01 Hz  F=FFFFFFFF\n"},
      // A unit moves the decimal point: the same value, the same word.
      {"10MHz", "10000000 Hz  F=32F0AA49\n"},
      {"10 MHz", "10000000 Hz  F=32F0AA49\n"},
      {"10000kHz", "10000000 Hz  F=32F0AA49\n"},
      {"8.388608MHz", "8388608 Hz  F=2ABB4D86\n"},
      {"10000000 Hz", "10000000 Hz  F=32F0AA49\n"},
      {"-1Hz", "-1 Hz  F=FFFFFFAB\n"},
      {"0.5 kHz", "500 Hz  F=0000A6EC\n"},
  };
  writeSetup(kExampleSetupFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    unit.reset();
    const RunResult result = run({"--send", c.entry});
    EXPECT_EQ(result.exitCode(), 0) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    const std::string command = result.out.substr(result.out.find("F="), 10) + "\r";
    EXPECT_EQ(wireAfter(11), command);
    EXPECT_EQ(unit->opens(), 1);
  }
}

// The same entries through --send and through the full-screen program's entry
// line give the same bytes on the wire, rejected entries none.
TEST_F(ScriptModes, SendAndTheEntryLineSendTheSameBytes) {
  const std::vector<std::string> entries = {
      "0",         "1",     "8388608",     "10000000", "21000000", "21000001",   "-1",
      "#2ABB4D86", "#0",    "#0000FFFF",   "12#",      " 1 0 0 ",  "0010000000", "&H10",
      "1.5",       "1E3",   "1D3",         "#8000",    "0.0117",   "-25127552",  "#FFFF&",
      "1e7",       "2.1E7", "20999999.99", "-0",       "0.",       "5%",         "#FFFFFFFF",
  };
  writeSetup(kExampleSetupFile);
  std::vector<std::string> sendWire;
  std::vector<std::string> hexBox;
  for (const std::string& entry : entries) {
    unit.reset();
    const RunResult result = run({"--send", entry});
    const bool bad = result.exitCode() == 1;
    ASSERT_TRUE(result.exitCode() == 0 || bad) << entry << ": " << result.err;
    const std::string& line = bad ? result.err : result.out;
    hexBox.push_back(line.substr(line.find("F="), line.size() - line.find("F=") - 1));
    sendWire.push_back(wireAfter(bad ? 0 : 11));
  }
  unit.reset();

  PtySession& session = startMain();
  std::size_t before = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("entry \"" + entries[i] + "\"");
    // A box that shows the same text as before changes nothing to wait for;
    // the bytes on the wire tell when the entry is done.
    session.type(entries[i] + "\r");
    ASSERT_TRUE(session.waitForText(20, 43, hexBox[i] + " ")) << screen().dump();
    unit_->waitBytes(before + sendWire[i].size(), sendWire[i].empty() ? 50 : 5000);
    const std::string& wire = unit_->received();
    EXPECT_EQ(wire.substr(before), sendWire[i]);
    before = wire.size();
  }
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
}

// Text after the number that is no unit: a usage error, the port not opened.
TEST_F(ScriptModes, SendRefusesTextTheEntryWouldIgnore) {
  struct Case {
    const char* text;
    const char* err;
  };
  const Case cases[] = {
      {"10 MHz!", "'MHz!' follows the number; only Hz, kHz or MHz may"},
      {"5x", "'x' follows the number; only Hz, kHz or MHz may"},
      {"10M", "'M' follows the number; only Hz, kHz or MHz may"},
      {"10mhz", "'mhz' follows the number; only Hz, kHz or MHz may"},
      {"12#4", "'4' follows the number; only Hz, kHz or MHz may"},
      {"#12G4", "'G4' follows the hexadecimal digits"},
      {"#2ABB4D86Hz", "Hz, kHz and MHz go after a decimal number only"},
  };
  writeSetup(kExampleSetupFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unit.reset();
    for (const bool save : {false, true}) {
      std::vector<std::string> args{"--send", c.text};
      if (save) args.emplace_back("--save");
      const RunResult result = run(args);
      EXPECT_EQ(result.exitCode(), 2);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "kova4: --send '"s + c.text + "': " + c.err +
                                "; nothing sent (see kova4 --help)\n");
    }
    EXPECT_EQ(wireAfter(0), "");
    EXPECT_EQ(unit->opens(), 0);
  }
}

TEST_F(ScriptModes, BadValueIsReportedAndNothingIsSent) {
  writeSetup(kExampleSetupFile);
  const RunResult result = run({"--send", "21000001"});
  EXPECT_EQ(result.exitCode(), 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "kova4: 21000001 Hz  F=BAD VALUE!\n");
  EXPECT_EQ(wireAfter(0), "");
  EXPECT_EQ(unit->opens(), 0) << "the port is not even opened";
}

// A value forgotten, an entry without a digit, an option given twice: usage
// errors before anything is opened, so no 0 Hz reaches the unit by accident.
TEST_F(ScriptModes, ValuesThatAreNoValuesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // what the usage error line holds
  };
  const Case cases[] = {
      {{"--send", "--help"}, "option '--send' needs a value, not the option '--help'"},
      {{"--send", "--status"}, "option '--send' needs a value, not the option '--status'"},
      {{"--send", "--version"}, "option '--send' needs a value, not the option '--version'"},
      {{"--send", "--save"}, "option '--send' needs a value, not the option '--save'"},
      {{"--send", "1", "--port", "--save"},
       "option '--port' needs a value, not the option '--save'"},
      {{"--send", "1", "--setup", "--save"},
       "option '--setup' needs a value, not the option '--save'"},
      {{"--send="}, "--send '' holds no digit"},
      {{"--send", ""}, "--send '' holds no digit"},  // "$UNSET"
      {{"--send", "   "}, "--send '   ' holds no digit"},
      {{"--send", "."}, "--send '.' holds no digit"},
      {{"--send", "abc"}, "--send 'abc' holds no digit"},
      {{"--send", "#"}, "--send '#' holds no digit"},
      {{"--send", "#XYZ", "--save"}, "--send '#XYZ' holds no digit"},
      {{"--send", "1", "--send", "2"}, "option '--send' given twice"},
      {{"--send", "1", "--save", "--save"}, "option '--save' given twice"},
      {{"--status", "--status"}, "option '--status' given twice"},
  };
  writeSetup(kExampleSetupFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    unit.reset();
    const RunResult result = run(c.args);
    EXPECT_EQ(result.exitCode(), 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("kova4: "s + c.error)) << result.err;
    EXPECT_TRUE(result.err.ends_with(" (see kova4 --help)\n")) << result.err;
    EXPECT_EQ(wireAfter(0), "");
    EXPECT_EQ(unit->opens(), 0);
  }
  // Explicit zeros still send 0 Hz.
  for (const char* zero : {"0", "#0", "--send=-0"}) {
    unit.reset();
    const RunResult result = run(zero[0] == '-' ? std::vector<std::string>{zero}
                                                : std::vector<std::string>{"--send", zero});
    EXPECT_EQ(result.exitCode(), 0) << zero << ": " << result.err;
    EXPECT_EQ(wireAfter(11), "F=00000000\r") << zero;
  }
}

TEST_F(ScriptModes, StopsOfTheSetupFileThePortAndTheEntry) {
  struct Case {
    const char* name;
    std::optional<std::string_view> setup;  // none: no KOVA.SET
    std::vector<std::string> args;
    const char* message;
    std::string detail;  // the line after the message: which file or device, and why
  };
  const std::string longWord = "1\r\n8388608\r\n" + std::string(40000, 'A') + "\r\n";
  const Case cases[] = {
      {"no setup file",
       std::nullopt,
       {"--send", "1"},
       "File not found",
       "<dir>/KOVA.SET: No such file or directory"},
      {"--setup names nothing",
       kExampleSetupFile,
       {"--send", "1", "--setup", "absent.set"},
       "File not found",
       "<dir>/absent.set: No such file or directory"},
      {"--setup names a directory",
       kExampleSetupFile,
       {"--send", "1", "--setup", "."},
       "Path/File access error",
       ".: not a regular file"},
      {"two values",
       "1\r\n8388608\r\n",
       {"--send", "1"},
       "Input past end of file",
       "KOVA.SET: fewer than three values (line ends must be CR LF or CR)"},
      {"LF line ends",
       "1\n8388608.0\n2ABB4D86\n",
       {"--send", "1"},
       "Input past end of file",
       "KOVA.SET: fewer than three values: its lines end in LF alone, and they must end in CR LF "
       "or CR"},
      {"zero reference",
       "1\r\n0\r\n2ABB4D86\r\n",
       {"--send", "1"},
       "Division by zero",
       "KOVA.SET: line 2: a reference frequency of 0"},
      {"zero reference and word",
       "1\r\n0\r\n0\r\n",
       {"--send", "1"},
       "Overflow",
       "KOVA.SET: lines 2 and 3: a reference frequency and a reference word of 0"},
      {"zero word",
       "1\r\n8388608\r\n0\r\n",
       {"--send", "1"},
       "Division by zero",
       "KOVA.SET: line 3: a reference word of 0"},
      {"reference out of range",
       "1\r\n99999999999\r\n2ABB4D86\r\n",
       {"--send", "1"},
       "Overflow",
       "KOVA.SET: line 2: the reference frequency is out of range (whole hertz from -2147483648 "
       "to 2147483647)"},
      {"values on one line, word out of range",
       "1,8388608,1FFFFFFFFF\r\n",
       {"--send", "1"},
       "Overflow",
       "KOVA.SET: line 1: the reference word is out of range (at most eight hexadecimal digits)"},
      {"type mark",
       "1\r\n70000%\r\n2ABB4D86\r\n",
       {"--send", "1"},
       "Type mismatch",
       "KOVA.SET: line 2: the reference frequency ends in a type mark its number does not "
       "satisfy"},
      {"value too long",
       longWord,
       {"--send", "1"},
       "Out of string space",
       "KOVA.SET: line 3: the reference word is longer than 32767 bytes"},
      {"port text 3",
       "3\r\n8388608.0\r\n2ABB4D86\r\n",
       {"--send", "1"},
       "Bad file name",
       "KOVA.SET: line 1 \"3\" names no port (1 is COM1, 2 is COM2)"},
      {"COM2 missing",
       "2\r\n8388608.0\r\n2ABB4D86\r\n",
       {"--send", "1"},
       "Device unavailable",
       "COM2: no such port on this machine"},
      {"--port names nothing",
       kExampleSetupFile,
       {"--send", "1", "--port", "absent-port"},
       "Device unavailable",
       "absent-port: No such file or directory"},
      {"--port names a file",
       kExampleSetupFile,
       {"--send", "1", "--port", "KOVA.SET"},
       "Device unavailable",
       "KOVA.SET: a regular file, not a serial port"},
      {"--port names no terminal",
       kExampleSetupFile,
       {"--send", "1", "--port", "/dev/null"},
       "Device unavailable",
       "/dev/null: not a terminal device (driver mem, device 1:3)"},
      // A new pseudo-terminal that nobody holds the other side of.
      {"--port /dev/ptmx",
       kExampleSetupFile,
       {"--send", "1", "--port", "/dev/ptmx"},
       "Device unavailable",
       "/dev/ptmx: a pseudo-terminal master, not a serial port"},
      {"word out of range",
       kExampleSetupFile,
       {"--send", "-30000000"},
       "Overflow",
       "the entry '-30000000': its word is outside the signed 32-bit range, or the number is "
       "too large"},
      {"number too large",
       kExampleSetupFile,
       {"--send", "1E400"},
       "Overflow",
       "the entry '1E400': its word is outside the signed 32-bit range, or the number is too "
       "large"},
      {"type mark",
       kExampleSetupFile,
       {"--send", "70000%"},
       "Type mismatch",
       "the entry '70000%': a type mark its number does not satisfy"},
      {"entry too long",
       kExampleSetupFile,
       {"--send", std::string(32767, '1')},
       "Out of string space",
       "the entry '" + std::string(80, '1') +
           "'... (32767 bytes): longer than the entry line holds"},
      {"status, no setup file",
       std::nullopt,
       {"--status"},
       "File not found",
       "<dir>/KOVA.SET: No such file or directory"},
      {"status, COM2 missing",
       "2\r\n8388608.0\r\n2ABB4D86\r\n",
       {"--status"},
       "Device unavailable",
       "COM2: no such port on this machine"},
      {"status, --port names nothing",
       std::nullopt,
       {"--status", "--port", "absent-port"},
       "Device unavailable",
       "absent-port: No such file or directory"},
      {"status, --port /dev/ptmx",
       std::nullopt,
       {"--status", "--port", "/dev/ptmx"},
       "Device unavailable",
       "/dev/ptmx: a pseudo-terminal master, not a serial port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(directory_ / "KOVA.SET");
    if (c.setup) writeSetup(*c.setup);
    unit.reset();
    const RunResult result = run(c.args);
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.out, "");
    std::string detail = c.detail;
    if (detail.starts_with("<dir>")) detail.replace(0, 5, directory_.string());
    const std::string stop = "kova4: "s + c.message + "\nkova4: " + detail + "\n";
    // A port stop is followed by the full-screen program's hint: what the
    // machine has, and where to look.
    const bool portStop = c.message == "Bad file name"s || c.message == "Device unavailable"s;
    if (portStop) {
      EXPECT_TRUE(result.err.starts_with(stop)) << result.err;
      EXPECT_TRUE(result.err.ends_with("has only COM1 (" + unit->devicePath() +
                                       ") (kova4 --list-ports lists the ports).\n"))
          << result.err;
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3) << result.err;
    } else {
      EXPECT_EQ(result.err, stop);
    }
    EXPECT_EQ(wireAfter(0), "");
  }
}

// A name from the command line is shown with its control characters escaped.
TEST_F(ScriptModes, NamesFromTheCommandLineAreShownSafely) {
  writeSetup(kExampleSetupFile);
  RunResult result = run({"--status", "--port", "absent\x1b[2J"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_TRUE(result.err.starts_with(
      "kova4: Device unavailable\nkova4: absent\\x1B[2J: No such file or directory\n"))
      << result.err;
  EXPECT_TRUE(plainText(result.err)) << result.err;
  result = run({"--send", "1", "--setup", "absent\a.set"});
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.err, "kova4: File not found\nkova4: " + directory_.string() +
                            "/absent\\x07.set: No such file or directory\n");
  EXPECT_EQ(wireAfter(0), "");
}

TEST_F(ScriptModes, PortHeldByAnotherProgramIsPermissionDenied) {
  writeSetup(kExampleSetupFile);
  answering();
  const int other = ::open(unit->devicePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--send", "1"}, std::vector<std::string>{"--status"}}) {
    const RunResult result = run(args);
    EXPECT_EQ(result.exitCode(), 3) << args[0];
    // The full-screen program's hint follows, the dialout group included.
    EXPECT_EQ(result.err, "kova4: Permission denied\nkova4: " + unit->devicePath() +
                              ": Resource temporarily unavailable (another program holds it)\n"
                              "kova4: COM1 is " +
                              unit->devicePath() +
                              " on this machine, and it could not be taken: another program "
                              "holds it, or you are not in the dialout group (as root: usermod "
                              "-aG dialout USER, then log in again) (kova4 --list-ports lists the "
                              "ports).\n")
        << args[0];
  }
  ::close(other);
  EXPECT_EQ(wireAfter(0), "");
}

TEST_F(ScriptModes, PortAndSetupOptions) {
  // Line 1 names a port the machine lacks: with --port it is read, not used.
  std::ofstream(directory_ / "unit-a.set", std::ios::binary) << "2\r\n8388608.0\r\n2ABB4D86\r\n";
  const std::string device = answering().devicePath();
  const RunResult sent = run({"--send", "10000000", "--setup", "unit-a.set", "--port", device});
  EXPECT_EQ(sent.exitCode(), 0) << sent.err;
  EXPECT_EQ(sent.out, "10000000 Hz  F=32F0AA49\n");
  EXPECT_EQ(wireAfter(11), "F=32F0AA49\r");

  // --status with --port needs no setup file at all.
  unit.reset();
  const RunResult status = run({"--status", "--port", answering().devicePath()});
  EXPECT_EQ(status.exitCode(), 0) << status.err;
  EXPECT_EQ(status.out, kStatusLines);
}

// From cron: no terminal, standard input closed or empty, even standard
// output closed. Nothing the program prints may end up on the port.
TEST_F(ScriptModes, NoTerminalAndClosedStreams) {
  writeSetup(kExampleSetupFile);
  for (const Stdin in : {Stdin::kClosed, Stdin::kDevNull}) {
    unit.reset();
    const RunResult sent = run({"--send", "10000000"}, in);
    EXPECT_EQ(sent.exitCode(), 0) << sent.err;
    EXPECT_EQ(sent.out, "10000000 Hz  F=32F0AA49\n");
    EXPECT_EQ(wireAfter(11), "F=32F0AA49\r");
    const RunResult status = run({"--status"}, in);
    EXPECT_EQ(status.exitCode(), 0) << status.err;
    EXPECT_EQ(status.out, kStatusLines);
  }
  unit.reset();
  const RunResult closed = run({"--send", "10000000"}, Stdin::kClosed, Stdout::kClosed);
  EXPECT_EQ(closed.exitCode(), 0) << closed.err;
  EXPECT_EQ(wireAfter(11), "F=32F0AA49\r");
  unit->waitWire(12, 200);
  EXPECT_EQ(unit->wire(), "F=32F0AA49\r") << "the result line went to the port";
}

// ---- --save ---------------------------------------------------------------

// F= first, its OK awaited; only then E and the OK of that.
TEST_F(ScriptModes, SaveSendsEOnlyAfterTheUnitConfirmedTheCommand) {
  struct Case {
    const char* name;
    std::string frequencyAnswer;
    std::string saveAnswer;
  };
  const Case cases[] = {
      {"as the unit answers", "OK\r", "OK\r"},
      {"echo and CR LF", "F=32F0AA49\r\nOK\r\n", "E\r\nOK\r\n"},
      {"LF alone, blanks, text after OK", " OK \n", "\0OK\nready\n"s},
  };
  writeSetup(kExampleSetupFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit.reset();
    answering().answerFrequency(c.frequencyAnswer);
    unit->answerSave(c.saveAnswer);
    const RunResult result = run({"--send", "10000000", "--save"});
    EXPECT_EQ(result.exitCode(), 0) << result.err;
    EXPECT_EQ(result.out, "10000000 Hz  F=32F0AA49\nsaved in the unit\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(wireAfter(13), "F=32F0AA49\rE\r");
  }
}

// Anything but OK to F= or to E: the frequency was sent, it is not saved
// (or, after E went out unanswered, not known to be), and what arrived is
// shown. Without OK to F=, E is not even sent.
TEST_F(ScriptModes, SaveWithoutBothOksIsNotSaved) {
  struct Case {
    const char* name;
    std::string frequencyAnswer;
    std::string saveAnswer;
    std::chrono::milliseconds saveDelay;
    std::string wire;
    const char* err;  // before the closing line
  };
  const Case cases[] = {
      {"F= unanswered", "", "OK\r", 0ms, "F=32F0AA49\r",
       ", not saved: no reply to F=32F0AA49 within 2 s (E not sent)"},
      {"F= refused", "ERR\r", "OK\r", 0ms, "F=32F0AA49\r",
       ", not saved: reply to F=32F0AA49 refused: \"ERR\\r\" (4 bytes) (E not sent)"},
      // E went out and nothing came back: the unit may have saved it.
      {"E unanswered", "OK\r", "", 0ms, "F=32F0AA49\rE\r",
       " and E sent, saved? no reply to E within 2 s"},
      {"E cut short", "OK\r", "O", 0ms, "F=32F0AA49\rE\r",
       " and E sent, saved? reply to E cut short (no OK within 2 s): \"O\" (1 bytes)"},
      {"E refused", "OK\r", "E\r\nERR\r\n", 0ms, "F=32F0AA49\rE\r",
       " and E sent, not saved: reply to E refused: \"E\\r\\nERR\\r\" (7 bytes)"},
      {"E answered too late", "OK\r", "OK\r", 2500ms, "F=32F0AA49\rE\r",
       " and E sent, saved? no reply to E within 2 s"},
      {"E flooded", "OK\r", std::string(600, 'z'), 0ms, "F=32F0AA49\rE\r", nullptr},
  };
  writeSetup(kExampleSetupFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit.reset();
    answering().answerFrequency(c.frequencyAnswer);
    unit->answerSave(c.saveAnswer);
    unit->delaySaveAnswer(c.saveDelay);
    const RunResult result = run({"--send", "10000000", "--save"});
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.out, "10000000 Hz  F=32F0AA49\n") << "sent, whatever came of the save";
    // One line: what was sent, to where, and what came back.
    const std::string sent = "kova4: F=32F0AA49 sent to COM1 (" + unit->devicePath() + ")";
    if (c.err != nullptr) {
      EXPECT_EQ(result.err, sent + c.err + "\n");
    } else {
      EXPECT_TRUE(result.err.starts_with(
          sent + " and E sent, saved? reply to E too long (no OK in 512 bytes): \"zzz"))
          << result.err;
      EXPECT_TRUE(result.err.ends_with("\"... (512 bytes)\n")) << result.err;
    }
    EXPECT_EQ(wireAfter(c.wire.size()), c.wire);
  }
}

// ---- --status -------------------------------------------------------------

// Every reply form units are known to send, and the ones that stay refused,
// through the whole program: exit status, standard output, standard error.
TEST_F(ScriptModes, StatusRepliesAsUnitsSendThem) {
  struct Case {
    const char* name;
    std::string answer;
    const char* out;  // nullptr: refused, exit 3 and `err`
    const char* err;
  };
  const char* const lines50255055 =
      "R=50255055\nF=2ABB4D86A0B1C2D3\nword=2ABB4D86\nfrequency=8388599.63\n";
  const Case cases[] = {
      {"as the unit answers", kStatusAnswer, kStatusLines, ""},
      {"CR LF line ends, lower-case digits", "R=50255055Hz F=32f0aa4900000000\r\nOK\r\n",
       "R=50255055\nF=32F0AA4900000000\nword=32F0AA49\nfrequency=9999990.02\n", ""},
      {"LF line ends", "R=50255055Hz F=2ABB4D86A0B1C2D3\nOK\n", lines50255055, ""},
      {"its own echo first", "S\r\nR=50255055Hz F=2ABB4D86A0B1C2D3\r\nOK\r\n", lines50255055, ""},
      {"power-up noise first", "\x1b\x7fpower up\r\n\r\nS\rR=50255055Hz F=2ABB4D86A0B1C2D3\rOK\r",
       lines50255055, ""},
      {"blanks and NULs", "\0 R=50255055Hz\t F=2ABB4D86A0B1C2D3 \0\r\0OK\0\r"s, lines50255055, ""},
      {"text after OK", "R=50255055Hz F=2ABB4D86A0B1C2D3\rOK\rready\r", lines50255055, ""},
      {"without R=, after an OK line", "OK\r\n50255055.760840Hz F=2ABB5046B34A2E00\r\nOK\r\n",
       "R=50255055.760840\nF=2ABB5046B34A2E00\nword=2ABB5046\nfrequency=8388607.99\n", ""},
      {"word 0", "R=50255055Hz F=0000000000000000\rOK\r",
       "R=50255055\nF=0000000000000000\nword=00000000\nfrequency=0.00\n", ""},
      {"silent", "", nullptr, "kova4: no reply to S within 2 s\n"},
      {"cut short", "R=50255055Hz F=2ABB", nullptr,
       "kova4: reply to S cut short (no status line and OK within 2 s): \"R=50255055Hz F=2ABB\" "
       "(19 bytes)\n"},
      {"status line without OK", "R=50255055Hz F=2ABB4D86A0B1C2D3\r", nullptr,
       "kova4: reply to S cut short (no status line and OK within 2 s): "
       "\"R=50255055Hz F=2ABB4D86A0B1C2D3\\r\" (32 bytes)\n"},
      {"OK without a status line", "S\rOK\r", nullptr,
       "kova4: reply to S cut short (no status line and OK within 2 s): \"S\\rOK\\r\" (5 bytes)\n"},
      {"refused", "S\rERR\r", nullptr, "kova4: reply to S refused: \"S\\rERR\\r\" (6 bytes)\n"},
      {"F too short", "R=50255055Hz F=2ABB4D86\rOK\r", nullptr,
       "kova4: reply to S not understood: \"R=50255055Hz F=2ABB4D86\\rOK\\r\" (27 bytes)\n"},
      {"R not decimal", "R=5.0E7Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr,
       "kova4: reply to S not understood: \"R=5.0E7Hz F=2ABB4D86A0B1C2D3\\rOK\\r\" (32 bytes)\n"},
      {"garbage in F", "R=50255055Hz F=2ABB4D86\x1b[2J0B1C2D3\rOK\r", nullptr,
       "kova4: reply to S not understood: \"R=50255055Hz F=2ABB4D86\\x1B[2J0B1C2D3\\rOK\\r\" (38 "
       "bytes)\n"},
  };
  writeSetup(kExampleSetupFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit.reset();
    answering().answerStatus(c.answer);
    const RunResult result = run({"--status"});
    EXPECT_EQ(result.exitCode(), c.out != nullptr ? 0 : 3) << result.err;
    EXPECT_EQ(result.out, c.out != nullptr ? c.out : "");
    // A fault names the port: "kova4: COM1 (/dev/ttyUSB0): no reply ...".
    const std::string err(c.err);
    EXPECT_EQ(result.err,
              err.empty() ? "" : "kova4: COM1 (" + unit->devicePath() + "): " + err.substr(7));
    EXPECT_TRUE(plainText(result.err)) << result.err;
    EXPECT_EQ(wireAfter(2), "S\r");
  }
}

TEST_F(ScriptModes, StatusDiscardsWhatWasWaitingOnTheLine) {
  writeSetup(kExampleSetupFile);
  answering().send("R=1Hz F=FFFFFFFFFFFFFFFF\rOK\r");  // stale, from before the program
  const RunResult result = run({"--status"});
  EXPECT_EQ(result.exitCode(), 0) << result.err;
  EXPECT_EQ(result.out, kStatusLines);
}

// A flood ends at the byte limit, with what arrived shown as plain text.
TEST_F(ScriptModes, StatusFloodedEndsAtTheByteLimit) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  writeSetup(kExampleSetupFile);
  for (const std::string& flood : {"R="s, everyByte}) {
    unit.reset();
    answering().floodOnCommand(flood);
    const RunResult result = run({"--status"});
    EXPECT_EQ(result.exitCode(), 3);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("kova4: COM1 (" + unit->devicePath() +
                                       "): reply to S too long (no status line and OK in 512 "
                                       "bytes): \""))
        << result.err;
    EXPECT_TRUE(result.err.ends_with("\"... (512 bytes)\n")) << result.err;
    EXPECT_TRUE(plainText(result.err)) << result.err;
    EXPECT_EQ(wireAfter(2), "S\r");
  }
}

// ---- signals --------------------------------------------------------------

// A signal while --save waits for the OK of E, or --status for its reply:
// the commands went out whole, the program ends by the signal, the line of
// the command sent is on standard output, and the port's settings are as
// they were before it.
TEST_F(ScriptModes, SignalWhileWaitingForTheReplyRestoresThePort) {
  struct Case {
    int signal;
    std::vector<std::string> args;
    std::string wire;
    std::string out;  // what a script still learns
  };
  const Case cases[] = {
      {SIGTERM, {"--send", "10000000", "--save"}, "F=32F0AA49\rE\r", "10000000 Hz  F=32F0AA49\n"},
      {SIGINT, {"--send", "10000000", "--save"}, "F=32F0AA49\rE\r", "10000000 Hz  F=32F0AA49\n"},
      {SIGINT, {"--status"}, "S\r", ""},
      {SIGHUP, {"--status"}, "S\r", ""},
  };
  writeSetup(kExampleSetupFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.signal));
    unit.reset();
    answering().answerStatus("");
    unit->answerSave("");
    const LineModes before(unit->masterFd());
    std::unique_ptr<ProgramRun> process = startScript(c.args);
    ASSERT_TRUE(unit->waitWire(c.wire.size()));
    process->signal(c.signal);
    const RunResult result = process->finish();
    EXPECT_EQ(result.endSignal(), c.signal) << result.status << " " << result.err;
    EXPECT_EQ(result.out, c.out) << "the unit was changed: the script must know";
    EXPECT_EQ(unit->wire(), c.wire);
    EXPECT_TRUE(LineModes(unit->masterFd()) == before) << "the port's settings were not restored";
  }
}

// SIGINT, SIGTERM or SIGHUP at a random moment of --send, from before the
// handlers are in place to after the last byte has left: every run ends by
// its signal, and the unit has the whole command or nothing. Standard output
// starts full, so a run cannot end before its signal arrives: its result
// line waits until the test reads, which it does only after the signal.
// That line is there exactly when the command went out.
TEST_F(ScriptModes, SignalAtAnyMomentOfSendEndsItWithWholeCommandsOnly) {
  constexpr int kRuns = 60;
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  std::mt19937 random(15);
  std::uniform_int_distribution<int> delayUs(0, 6000);
  writeSetup(kExampleSetupFile);
  int sent = 0;
  for (int i = 0; i < kRuns; ++i) {
    const int sig = signals[i % 3];
    SCOPED_TRACE("run " + std::to_string(i) + ", signal " + std::to_string(sig));
    unit.reset();
    answering();
    RunOptions options;
    options.out = Stdout::kFullPipe;
    ProgramRun process(KOVA_E2E_BINARY, {"--send", "10000000"}, directory_.string(), options);
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    process.signal(sig);
    const RunResult result = process.finish();
    EXPECT_EQ(result.endSignal(), sig) << result.status << " " << result.err;
    EXPECT_EQ(result.err, "");
    const std::string wire = wireAfter(result.out.empty() ? 0 : 11);
    if (result.out.empty()) {
      EXPECT_EQ(wire, "") << "sent, but its line is missing";
    } else {
      EXPECT_EQ(result.out, "10000000 Hz  F=32F0AA49\n");
      EXPECT_EQ(wire, "F=32F0AA49\r");
      ++sent;
    }
  }
  std::printf("[ info ] %d of %d runs had sent the command when the signal ended them\n", sent,
              kRuns);
}

// A port that takes no byte (a unit that stopped reading, its buffer full):
// --send gives up after 2 s with exit 3, naming the device, and nothing of
// the command is left to go out later.
TEST_F(ScriptModes, StuckPortStopsTheSendInBoundedTime) {
  writeSetup(kExampleSetupFile);
  answering().pause();
  const std::size_t filled = fillLine();
  const auto start = std::chrono::steady_clock::now();
  const RunResult result = run({"--send", "10000000"});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.exitCode(), 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "kova4: Device unavailable\nkova4: " + unit->devicePath() +
                            ": took no byte for 2 s (output stuck: flow control, or an adapter "
                            "that hangs)\n");
  EXPECT_GE(took, 1900ms);
  EXPECT_LT(took, 15s);

  unit->resume();
  unit->waitWire(filled, 2000);
  unit->waitWire(filled + 1, 200);
  const std::string wire = unit->wire();
  EXPECT_EQ(wire.find_first_not_of('x'), std::string::npos)
      << "bytes of the command reached the line: " << wire.substr(wire.find_first_not_of('x'));
}

// A line that takes no byte (its buffer full, a unit that stopped reading):
// SIGTERM during the wait for room sends nothing of the command.
TEST_F(ScriptModes, SignalWhileTheLineIsFullSendsNoHalfCommand) {
  writeSetup(kExampleSetupFile);
  answering().pause();
  const std::size_t filled = fillLine();
  const LineModes before(unit->masterFd());

  std::unique_ptr<ProgramRun> process = startScript({"--send", "10000000"});
  ::usleep(300000);  // it opens the port and waits for room; when it gets there does not matter
  process->signal(SIGTERM);
  const RunResult result = process->finish();
  EXPECT_EQ(result.endSignal(), SIGTERM) << result.status << " " << result.err;
  EXPECT_EQ(result.out, "");

  unit->resume();
  ASSERT_TRUE(unit->waitWire(filled));
  unit->waitWire(filled + 1, 200);
  const std::string wire = unit->wire();
  EXPECT_EQ(wire.find_first_not_of('x'), std::string::npos)
      << "bytes of the command reached the line: " << wire.substr(wire.find_first_not_of('x'));
  EXPECT_EQ(wire.size(), filled);
  EXPECT_TRUE(LineModes(unit->masterFd()) == before) << "the port's settings were not restored";
}

}  // namespace
}  // namespace kova::e2e
