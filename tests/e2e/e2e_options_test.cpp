// The command line end to end: the real program started with options, in a
// pseudo-terminal where it draws its screen, or without one where it only
// prints.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "argument_script.h"
#include "e2e_fixture.h"
#include "program_run.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the real program with chosen arguments and checks what it shows, prints, sends and returns.
// A test first prepares the setup file and, where it matters, the fake unit. Then it goes one of
// two ways: startWith opens a pseudo-terminal session whose screen and raw output are read, while
// run captures stdout and stderr with no terminal. The session and the unit are kept in the
// fixture, so a test that needs particular ports must create the unit before startWith, which
// keeps one that exists. Stop tests share an order: wait for the prompt, pump, press a key, wait
// for the exit, pump again, then search the output.
class Options : public EndToEndFixture {
 protected:
  // Starts the program with `args` in a pseudo-terminal; the fake unit (with
  // `ports`) is made on the first start.
  PtySession& startWith(const std::vector<std::string>& args, SessionOptions options = {},
                        std::vector<std::string> ports = {"ttyUSB0"}) {
    // The old session has to go first: make_unique below builds the new one before the assignment
    // would destroy the old, so without this two programs could run at once on the same ports.
    session_.reset();
    // When a unit already exists, `ports` is ignored.
    if (!unit_) unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT, std::move(ports));
    // The arguments reach the program through the path that argumentScript returns, which takes
    // the place of the binary. Whatever the caller put in options.binary or options.directory is
    // overwritten; the other settings pass through.
    options.binary = argumentScript(directory_, KOVA_E2E_BINARY, args);
    options.directory = directory_.string();
    session_ = std::make_unique<PtySession>(std::move(options));
    // The reference holds until the next startWith, which destroys this session. Loops therefore
    // take a new reference on each round.
    return *session_;
  }

  // No unit is made here, so a test whose output depends on the ports sets unit_ itself. The
  // status in the result is the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
  RunResult run(const std::vector<std::string>& args) {
    RunOptions options;
    options.in = Stdin::kDevNull;
    return runProgram(KOVA_E2E_BINARY, args, directory_.string(), options);
  }

  // The device the fake unit's port `name` leads to, as row 5 names it.
  static std::string shownName(const std::string& name) {
    // canonical follows the links to the real device and throws if the name does not exist, so the
    // unit must have been made before this is called.
    std::string device = fs::canonical(fs::path(KOVA_E2E_ROOT) / "dev" / name).string();
    // Cuts off the first five characters, as the resolved path is expected to lie under /dev:
    // /dev/pts/7 would give pts/7.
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
  // The row is 31 columns wide: 21 for the fixed text and 10 for the name, padded with blanks. A
  // name of 5 characters is followed by 5 blanks; one longer than 10 would make the subtraction
  // wrap around.
  EXPECT_EQ(screen().text(5, 50, 31), "Connect Generator to " + shownName("ttyUSB0") +
                                          std::string(10 - shownName("ttyUSB0").size(), ' '));
  EXPECT_EQ(screen().text(6, 50, 26), "Useful Range: 1Hz - 19MHz ");
  enter("10000000\r", "F=32F0AA49");
  // An entry is 11 bytes on the line: "F=", eight hex digits and the CR. Two entries make the 22
  // awaited after the help visit.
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
  // With a leading # the digits are taken as the word itself, so they come back unchanged, without
  // the conversion from hertz.
  enter("#2ABB4D86\r", "F=2ABB4D86");
  ASSERT_TRUE(unit_->waitBytes(22));
  EXPECT_EQ(unit_->received(), "F=32F0AA49\rF=2ABB4D86\r");
  EXPECT_EQ(unit_->opens(), opensBefore + 1);
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(Options, PortThatIsNoDeviceStopsAsAMissingPortDoes) {
  writeSetup(kExampleSetupFile);
  PtySession& session = startWith({"--port", (directory_ / "nothing-here").string()});
  ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }))
      << screen().dump();
  EXPECT_TRUE(screenHas(reportLine("Device unavailable"))) << screen().dump();
  // The setup block was drawn: the stop came at the open, after it.
  EXPECT_EQ(screen().text(5, 50, 21), "Connect Generator to ");
  session.pump(100);  // keys typed before the prompt's pause do not count
  session.type("x");
  // waitExit gives a wait status, so comparing it with 0 checks two things at once: the program
  // ended by itself, not by a signal, and its exit code was 0.
  EXPECT_EQ(session.waitExit(), 0);
  // The closing line is written just before the exit and may still be waiting in the
  // pseudo-terminal, so it is collected before the output is searched.
  session.pump(50);
  EXPECT_NE(session.output().find("kova4: " + (directory_ / "nothing-here").string() +
                                  " could not be opened as a serial port; this machine has only "
                                  "COM1 (" +
                                  std::string(KOVA_E2E_ROOT) +
                                  "/dev/ttyUSB0) "
                                  "(kova4 --list-ports lists the ports).\r\n"),
            std::string::npos)
      << session.output();
}

// Looked at before opening: each is refused by name, and the line after the
// report says what it is.
TEST_F(Options, PortsThatAreNoTerminalAreRefusedUnopened) {
  writeSetup(kExampleSetupFile);
  const std::string fifo = (directory_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = (directory_ / "KOVA.SET").string();
  // Each reason names the kind of file found, so the program has to tell them apart without an
  // open, which can have effects of its own: opening /dev/ptmx creates a new pseudo-terminal. The
  // regular file is the setup file written above, so it serves as both setup and port.
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/null", "not a terminal device (driver mem, device 1:3)"},
      {fifo, "a FIFO, not a serial port"},
      {file, "a regular file, not a serial port"},
      {"/dev/ptmx", "a pseudo-terminal master, not a serial port"},
  };
  for (const auto& [device, reason] : cases) {
    SCOPED_TRACE(device);
    PtySession& session = startWith({"--port", device});
    ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }))
        << screen().dump();
    EXPECT_TRUE(screenHas(reportLine("Device unavailable"))) << screen().dump();
    session.pump(100);
    session.type("x");
    EXPECT_EQ(session.waitExit(), 0);
    session.pump(50);
    EXPECT_NE(session.output().find("kova4: " + device + ": " + reason +
                                    "; it was not opened, and this machine has only COM1 (" +
                                    std::string(KOVA_E2E_ROOT) +
                                    "/dev/ttyUSB0) (kova4 --list-ports lists the ports).\r\n"),
              std::string::npos)
        << session.output();
  }
}

TEST_F(Options, SetupReadsTheNamedFileInsteadOfKovaSet) {
  writeSetup("3\r\n1\r\n1\r\n");  // would stop with "Bad file name"
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the program starts.
  std::ofstream(directory_ / "unit-a.txt", std::ios::binary) << "1\r\n10000000\r\n32F0AA49\r\n";
  PtySession& session = startWith({"--setup", (directory_ / "unit-a.txt").string()});
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  // KOVA.SET holds 1 in both places, so 10000000 here and 32F0AA49 in the next row can come from
  // the named file alone.
  EXPECT_EQ(screen().text(7, 50, 27), "Ref Freq:   10000000    Hz ");
  EXPECT_EQ(screen().text(8, 50, 26), "'F':        32F0AA49   HEX");
  session.type(kEsc);
  EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(Options, SetupFileMissingIsFileNotFound) {
  writeSetup(kExampleSetupFile);  // not looked at
  // This uses the joined form with "=", and a name relative to the session's directory. The valid
  // KOVA.SET beside it shows that there is no falling back to the default file.
  PtySession& session = startWith({"--setup=absent.set"});
  ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }))
      << screen().dump();
  EXPECT_TRUE(screenHas(reportLine("File not found"))) << screen().dump();
  session.pump(100);  // keys typed before the prompt's pause do not count
  session.type("x");
  EXPECT_EQ(session.waitExit(), 0);
}

// --- Modes that only print ---------------------------------------------------

TEST_F(Options, HelpAndVersionPrintAndEnd) {
  const RunResult help = run({"--help"});
  ASSERT_TRUE(WIFEXITED(help.status));
  EXPECT_EQ(WEXITSTATUS(help.status), 0);
  // rfind with position 0 can match at the start alone, so this tests for a prefix.
  EXPECT_EQ(help.out.rfind("Usage: kova4 [OPTION]...\n", 0), 0u) << help.out;
  for (const char* option : {"--port DEVICE", "--setup FILE", "--list-ports", "--palette",
                             "--simulate", "--help", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.err, "");

  const RunResult version = run({"--version"});
  EXPECT_EQ(WEXITSTATUS(version.status), 0);
  EXPECT_EQ(version.out.rfind("kova4 ", 0), 0u) << version.out;
  // The first newline must also be the last character, which means exactly one line. For empty
  // output both sides would be npos and agree, so that case is left to the prefix check above.
  EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
}

TEST_F(Options, UsageErrorsTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // An option with no value and one with an empty value get different messages, as "--port" and
  // "--setup=" show. Both streams are compared in full, so any additional output fails the case.
  const Case cases[] = {
      {{"--frobnicate"}, "kova4: unknown option '--frobnicate' (see kova4 --help)\n"},
      {{"KOVA.SET"}, "kova4: unexpected argument 'KOVA.SET' (see kova4 --help)\n"},
      {{"--port"}, "kova4: option '--port' needs a value (see kova4 --help)\n"},
      {{"--setup="}, "kova4: --setup needs a file (see kova4 --help)\n"},
      {{"--palette=yes"}, "kova4: option '--palette' takes no value (see kova4 --help)\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = run(c.args);
    ASSERT_TRUE(WIFEXITED(result.status)) << c.args[0];
    EXPECT_EQ(WEXITSTATUS(result.status), 2) << c.args[0];
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }

  // On a terminal: the one line, and the terminal as it was.
  unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT);
  PtySession& session = startWith({"--frobnicate"});
  const int status = session.waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  session.pump(20);
  // The same message as in the table, but ending in CR LF, because the terminal turns the newline
  // into that pair. Comparing the whole output also rules out any screen control sequence before
  // or after it.
  EXPECT_EQ(session.output(), "kova4: unknown option '--frobnicate' (see kova4 --help)\r\n");
  EXPECT_EQ(session.modes().c_lflag, session.initialModes().c_lflag);
  EXPECT_EQ(session.modes().c_oflag, session.initialModes().c_oflag);
  EXPECT_EQ(unit_->opens(), 0);
}

TEST_F(Options, ListPortsPrintsTheComTableAndOpensNothing) {
  // The ports are given out of order on purpose: the COM numbers must follow the sorted names,
  // with ttyS0 ahead of the USB ports, and not the order of creation.
  unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT,
                                     std::vector<std::string>{"ttyUSB1", "ttyS0", "ttyUSB0"});
  const RunResult result = run({"--list-ports"});
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 0);
  const std::string dev = std::string(KOVA_E2E_ROOT) + "/dev/";
  // The drivers are the ones the fake tree binds its hardware to: for the
  // UART the one above the serial core's port device.
  EXPECT_EQ(result.out, "COM1  " + dev + "ttyS0    serial8250\n" + "COM2  " + dev +
                            "ttyUSB0  usbserial\n" + "COM3  " + dev + "ttyUSB1  usbserial\n");
  EXPECT_EQ(result.err, "");
  for (std::size_t port = 0; port < 3; ++port) EXPECT_EQ(unit_->opens(port), 0) << port;
}

TEST_F(Options, ListPortsOnAMachineWithoutPorts) {
  unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT, std::vector<std::string>{});
  const RunResult result = run({"--list-ports"});
  // Having no ports is not an error: the status is 0 and stdout stays empty, so a script reading
  // the table gets no lines, while the explanation goes to stderr.
  EXPECT_EQ(WEXITSTATUS(result.status), 0);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("kova4: this machine has no serial port"), std::string::npos)
      << result.err;
}

// --- The line after a port stop ---------------------------------------------

struct HintCase {
  const char* name;
  // A view, so the text must outlive the table.
  std::string_view setup;
  std::vector<std::string> ports;  // the fake unit's
  bool holdFirstPort;              // another program holds it locked
  const char* message;             // of the fatal report
  std::string hint;                // "<dev>" stands for the fake tree's /dev
};

TEST_F(Options, PortStopsEndWithAHint) {
  const HintCase cases[] = {
      {"COM2 on a machine with one port",
       "2\r\n8388608.0\r\n2ABB4D86\r\n",
       {"ttyUSB0"},
       false,
       "Device unavailable",
       "kova4: COM2 is not on this machine, which has only COM1 (<dev>/ttyUSB0) "
       "(kova4 --list-ports lists the ports).\r\n"},
      {"no port at all",
       kExampleSetupFile,
       {},
       false,
       "Device unavailable",
       "kova4: COM1 is not on this machine: it has no serial port "
       "(kova4 --list-ports lists the ports).\r\n"},
      {"port text 3",
       "3\r\n8388608.0\r\n2ABB4D86\r\n",
       {"ttyS0", "ttyUSB0"},
       false,
       "Bad file name",
       "kova4: line 1 of the setup file reads \"3\", which names no port: it must be 1 for COM1 "
       "or 2 for COM2, and --port DEVICE opens any other; this machine has COM1 (<dev>/ttyS0) "
       "and COM2 (<dev>/ttyUSB0) (kova4 --list-ports lists the ports).\r\n"},
      {"port held by another program",
       kExampleSetupFile,
       {"ttyUSB0"},
       true,
       "Permission denied",
       "kova4: COM1 is <dev>/ttyUSB0 on this machine, and it could not be taken: another program "
       "holds it, or "},
  };
  const std::string dev = std::string(KOVA_E2E_ROOT) + "/dev";
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    writeSetup(c.setup);
    unit_ = std::make_unique<FakeUnit>(KOVA_E2E_ROOT, c.ports);
    int holder = -1;
    if (c.holdFirstPort) {
      // O_NOCTTY keeps the port from becoming the controlling terminal of the test process. The
      // flock below belongs to this open descriptor, so it conflicts with a lock the program asks
      // for through its own open, and it must stay open until the program has ended.
      holder = ::open((dev + "/" + c.ports[0]).c_str(), O_RDWR | O_NOCTTY);
      ASSERT_GE(holder, 0);
      ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    }
    PtySession& session = startWith({});
    ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }))
        << screen().dump();
    EXPECT_TRUE(screenHas(reportLine(c.message))) << screen().dump();
    session.pump(100);
    // Marks where the output stands before the key, so that what follows holds just the end of the
    // run: the terminal being restored and the hint.
    const std::size_t beforeKey = session.output().size();
    session.type("x");
    EXPECT_EQ(session.waitExit(), 0);
    session.pump(50);
    if (holder >= 0) ::close(holder);

    std::string hint = c.hint;
    // Replaces every mark, as a hint may name two ports. It ends because the inserted path
    // contains no "<dev>" itself.
    for (std::size_t at; (at = hint.find("<dev>")) != std::string::npos;) hint.replace(at, 5, dev);
    const std::string after = session.output().substr(beforeKey);
    // A search, not a comparison: the hint for the held port is just the beginning of its line.
    EXPECT_NE(after.find(hint), std::string::npos) << after;
    // One line, after the terminal has been given back.
    EXPECT_GT(after.find("kova4: "), after.find("\x1b[?25h"));
    // The first line end after "kova4: " must be the last two bytes of the output, so the hint is
    // one line with nothing behind it.
    EXPECT_EQ(after.find("\r\n", after.find("kova4: ")), after.size() - 2) << after;
  }
}

// The other stops keep their screen, prompt and exit status; once the
// terminal is back one line says which file, which line and why. A break
// writes none.
TEST_F(Options, OtherStopsEndWithTheFileAndTheReason) {
  const std::string longPort = std::string(40000, '1') + "\r\n8388608\r\n2ABB4D86\r\n";
  // nullopt means no setup file at all. Each text must follow "kova4: " directly, so the table
  // also fixes how the file is named: by its full path when missing, by its bare name otherwise.
  // The bounds are passed clearly: 99999999999 is above 2147483647, and 40000 characters are more
  // than 32767.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, (directory_ / "KOVA.SET").string() + ": No such file or directory"},
      {"1\n8388608.0\n2ABB4D86\n",
       "KOVA.SET: fewer than three values: its lines end in LF alone, and they must end in CR LF "
       "or CR"},
      {"1\r\n0\r\n2ABB4D86\r\n", "KOVA.SET: line 2: a reference frequency of 0"},
      {"1\r\n8388608.0\r\n0\r\n", "KOVA.SET: line 3: a reference word of 0"},
      {"1\r\n99999999999\r\n2ABB4D86\r\n",
       "KOVA.SET: line 2: the reference frequency is out of range (whole hertz from -2147483648 "
       "to 2147483647)"},
      {longPort, "KOVA.SET: line 1: the port text is longer than 32767 bytes"},
  };
  for (const auto& [setup, detail] : cases) {
    SCOPED_TRACE(detail);
    restart();
    // Removing a file that is not there is no error for fs::remove, so this works whether or not
    // one was left.
    fs::remove(directory_ / "KOVA.SET");
    if (setup) writeSetup(*setup);
    PtySession& session = startWith({});
    ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }))
        << screen().dump();
    session.pump(100);
    const std::size_t beforeKey = session.output().size();
    session.type("x");
    EXPECT_EQ(session.waitExit(), 0);
    session.pump(50);
    const std::string after = session.output().substr(beforeKey);
    EXPECT_NE(after.find("kova4: " + detail + "\r\n"), std::string::npos) << after;
    EXPECT_GT(after.find("kova4: "), after.find("\x1b[?25h")) << "after the terminal is back";
    // The second search starts one character past the first match, so finding nothing proves that
    // the line was written once.
    EXPECT_EQ(after.find("kova4: ", after.find("kova4: ") + 1), std::string::npos) << after;
  }

  restart();
  writeSetup(kExampleSetupFile);
  PtySession& session = startWith({});
  ASSERT_TRUE(mainScreenShown()) << screen().dump();
  session.signal(SIGINT);
  session.type("1\r");
  ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }));
  session.pump(100);
  session.type("x");
  EXPECT_EQ(session.waitExit(), 0);
  session.pump(50);
  // The whole output is searched here, not just the part after the key, since a break must not
  // write such a line at any point. The session is a new one, so the lines of the cases above are
  // not in it.
  EXPECT_EQ(session.output().find("kova4: "), std::string::npos) << "a break writes no line";
}

}  // namespace
}  // namespace kova::e2e
