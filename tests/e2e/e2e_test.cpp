// The real program in a pseudo-terminal of 80x25, keys typed into it, its
// screen read back through libvterm, and a pseudo-terminal standing for the unit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "e2e_fixture.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;

void expectSameModes(const termios& after, const termios& before);

class EndToEnd : public EndToEndFixture {};

// The map itself is compared cell by cell in the main screen's own test;
// here the rows that carry the setup file's values, one row in each colour,
// and the box glyphs, as the terminal shows them.
TEST_F(EndToEnd, MainScreenAfterStart) {
  PtySession& session = startMain();
  const VtScreen& s = session.screen();
  EXPECT_EQ(s.text(2, 8, 67),
            "FEI FE-5650A/FE-5680A Rubidium Signal Generator               KOVA4");
  EXPECT_EQ(s.foreground(2, 8), 11) << "yellow is PC 14, the terminal's bright yellow (ANSI 11)";
  EXPECT_EQ(s.text(7, 50, 26), "Ref Freq:   8388608    Hz ");
  EXPECT_EQ(s.text(8, 50, 26), "'F':        2ABB4D86   HEX");
  EXPECT_EQ(s.text(9, 50, 25), "Step Size:  0.01170093 Hz");
  EXPECT_EQ(s.foreground(9, 50), 2);
  EXPECT_EQ(s.glyph(19, 8), U'┌');
  EXPECT_EQ(s.glyph(19, 25), U'┬');
  EXPECT_EQ(s.glyph(21, 62), U'┘');
  EXPECT_EQ(s.foreground(19, 8), 7);
  EXPECT_EQ(s.background(19, 8), 0);
  EXPECT_FALSE(s.cursorVisible());
}

struct WorkedValue {
  const char* keys;
  const char* hexBox;
  const char* wire;  // "" when nothing is sent
};

// One worked value for each way an entry goes: a decimal entry, one above
// the limit, a negative one, a "#" entry read as 16 bits and one that ends at
// a character that is no hex digit. The whole table is checked where entries
// are evaluated.
TEST_F(EndToEnd, WorkedValuesOnScreenAndWire) {
  // clang-format off
  const WorkedValue cases[] = {
      {"10000000\r", "F=32F0AA49", "F=32F0AA49\r"},
      {"21000001\r", "F=BAD VALUE!", ""},
      {"-1\r", "F=FFFFFFAB", "F=FFFFFFAB\r"},
      {"#0000FFFF\r", "F=FFFFFFFF", "F=FFFFFFFF\r"},
      {"#12G4\r", "F=00000012", "F=00000012\r"},
  };
  // clang-format on
  PtySession& session = startMain();
  std::string wire;
  for (const WorkedValue& c : cases) {
    enter(c.keys, c.hexBox);
    wire += c.wire;
    EXPECT_TRUE(unit_->waitBytes(wire.size())) << c.keys;
  }
  session.pump(50);
  EXPECT_EQ(unit_->received(), wire);
  EXPECT_EQ(screen().text(20, 27, 13), " 18          ")
      << "the last entry's value, box blanked first";
}

TEST_F(EndToEnd, RejectedEntryShowsValueAndSendsNothing) {
  PtySession& session = startMain();
  enter("21000001\r", "F=BAD VALUE!");
  EXPECT_EQ(screen().text(20, 27, 10), " 21000001 ");
  session.pump(100);
  EXPECT_EQ(unit_->received(), "");
}

TEST_F(EndToEnd, EscEndsWithExitZeroAndLeavesTheScreen) {
  PtySession& session = startMain();
  enter("10000000\r", "F=32F0AA49");
  session.type("123");
  session.type(kEsc);
  const int status = session.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(unit_->received(), "F=32F0AA49\r") << "ESC sends nothing for the half-typed entry";
  EXPECT_EQ(screen().text(2, 8, 3), "FEI");
  EXPECT_TRUE(screen().cursorVisible());
}

TEST_F(EndToEnd, F1WhileTypingDropsTheEntryAndReopensThePort) {
  PtySession& session = startMain();
  const int opensBefore = unit_->opens();
  session.type("1234");
  ASSERT_TRUE(session.waitForText(20, 10, "1234"));
  session.type(kF1);
  ASSERT_TRUE(
      session.waitForText(2, 1, "       HELP INFORMATION FOR FEI FE-5650A/FE-5680A CONTROLLER"))
      << screen().dump();
  EXPECT_TRUE(screen().cursorVisible()) << "the pause shows the cursor";
  for (int page = 0; page < 4; ++page) {
    session.type("\r");
    session.pump(50);
  }
  ASSERT_TRUE(session.waitForText(21, 8, "└")) << screen().dump();
  EXPECT_EQ(screen().text(20, 10, 14), "              ");
  enter("\r", "F=00000000");
  ASSERT_TRUE(unit_->waitBytes(11));
  EXPECT_EQ(unit_->received(), "F=00000000\r") << "nothing was sent for the dropped entry";
  EXPECT_EQ(unit_->opens(), opensBefore + 1);
  EXPECT_GE(unit_->closes(), 1);
}

TEST_F(EndToEnd, F1DuringHelpShowsHelpAgain) {
  PtySession& session = startMain();
  session.type(kF1);
  ASSERT_TRUE(session.waitForText(21, 1, "Press ENTER to continue"));
  session.type(kF1);
  for (int page = 0; page < 4; ++page) {
    session.type("\r");
    session.pump(50);
  }
  ASSERT_TRUE(session.waitForText(2, 8, "HELP INFORMATION")) << screen().dump();
  EXPECT_EQ(screen().text(21, 1, 23), "Press ENTER to continue");
  for (int page = 0; page < 4; ++page) {
    session.type("\r");
    session.pump(50);
  }
  EXPECT_TRUE(session.waitForText(21, 8, "└")) << screen().dump();
}

TEST_F(EndToEnd, F2AtAPauseEndsAfterEnter) {
  PtySession& session = startMain();
  session.type(kF1);
  ASSERT_TRUE(session.waitForText(21, 1, "Press ENTER to continue"));
  session.type(kF2);
  session.pump(100);
  EXPECT_FALSE(session.exited()) << "the pause waits for Enter";
  session.type("\r");
  const int status = session.waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(screen().text(2, 1, 20), "       HELP INFORMAT") << "no redraw before the end";
}

struct FatalCase {
  const char* name;
  std::optional<std::string_view> setup;  // none: no setup file
  const char* keys;
  const char* message;
};

// A stop before anything is drawn and one from the entry loop, through the
// real terminal: the report, the prompt that waits for a key, exit code 0 and
// the terminal's modes given back. Which failure gives which report is the
// flow tests' table.
TEST_F(EndToEnd, FatalStopsReportPromptAndEnd) {
  const FatalCase cases[] = {
      {"missing file", std::nullopt, "", "File not found"},
      {"entry overflow", kExampleSetupFile, "-30000000\r", "Overflow"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(directory_ / "KOVA.SET");
    if (c.setup) writeSetup(*c.setup);
    PtySession& session = start();
    if (*c.keys != 0) {
      ASSERT_TRUE(session.waitForText(21, 8, "└"));
      session.type(c.keys);
    }
    ASSERT_TRUE(session.waitFor([&] { return screenHas(kKeyPrompt); })) << screen().dump();
    EXPECT_TRUE(screenHas(reportLine(c.message))) << screen().dump();
    expectPromptThenExitZero();
    const termios after = session.modes();
    EXPECT_EQ(after.c_lflag, session.initialModes().c_lflag);
    session_.reset();
  }
}

class StdoutToAFile : public EndToEndFixture {
 protected:
  // Runs the program with `setup` (none: no setup file) and its standard
  // output going to a file; returns what it wrote there.
  std::string run(std::optional<std::string_view> setup) {
    fs::remove(directory_ / "KOVA.SET");
    if (setup) writeSetup(*setup);
    SessionOptions options;
    options.stdoutFile = (directory_ / "out.txt").string();
    PtySession& session = start(options);
    const int status = session.waitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    restart();
    std::ifstream in(options.stdoutFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The code address of the report in `written`.
  static std::string addressIn(const std::string& written) {
    const std::string mark = " at address ";
    const std::size_t at = written.find(mark);
    return at == std::string::npos ? "" : written.substr(at + mark.size(), 9);
  }
};

TEST_F(StdoutToAFile, GetsTheReportWithoutPrompt) {
  const std::string file = run(std::nullopt);
  EXPECT_EQ(file.rfind("\r\n" + reportLine("File not found"), 0), 0u) << file;
  EXPECT_EQ(file.find("Hit any key"), std::string::npos);
}

// Every run is a process of its own, loaded at other addresses: the report's
// address is that of the call that stopped, the same on each run, and
// another for a stop raised elsewhere.
TEST_F(StdoutToAFile, ReportAddressIsTheSameOnEveryRunAndDiffersBetweenStops) {
  const std::string missingFile = addressIn(run(std::nullopt));
  const std::string badPortText = addressIn(run("3\r\n8388608.0\r\n2ABB4D86\r\n"));
  ASSERT_EQ(missingFile.size(), 9u);
  ASSERT_EQ(badPortText.size(), 9u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(addressIn(run(std::nullopt)), missingFile);
    EXPECT_EQ(addressIn(run("3\r\n8388608.0\r\n2ABB4D86\r\n")), badPortText);
  }
  EXPECT_NE(missingFile, badPortText);
}

TEST_F(EndToEnd, StdoutOnAnotherTerminalGetsTheReportWithoutPrompt) {
  test::PtyPair other;
  SessionOptions options;
  options.stdoutFile = other.slavePath();
  PtySession& session = start(options);  // no setup file
  const int status = session.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << "no key is awaited on the console";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string written = other.readAvailable();
  EXPECT_NE(written.find(reportLine("File not found")), std::string::npos) << written;
  EXPECT_EQ(written.find("Hit any key"), std::string::npos);
  EXPECT_FALSE(screenHas("Hit any key"));
}

TEST_F(EndToEnd, TerminalGoneWithoutSighupEndsTheProgram) {
  // The leader ignores the hangup, so the program only sees its terminal go.
  SessionOptions options;
  options.jobControl = true;
  options.leaderIgnoresHangup = true;
  for (const bool mainScreen : {true, false}) {
    SCOPED_TRACE(mainScreen ? "typing an entry" : "at the key prompt of a stop");
    PtySession& session = mainScreen ? startMain(options) : start(options);
    if (!mainScreen) {
      ASSERT_TRUE(session.waitFor([&] { return screenHas("Hit any key to return to system"); }));
    }
    session.hangUp();
    const int status = session.waitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    restart();
    std::filesystem::remove(directory_ / "KOVA.SET");
  }
}

TEST_F(EndToEnd, TerminationSignalsRestoreModesAndEndBySignal) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    PtySession& session = startMain();
    enter("10000000\r", "F=32F0AA49");
    session.signal(sig);
    const int status = session.waitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    expectSameModes(session.modes(), session.initialModes());
    session_.reset();
    unit_.reset();
  }
}

void expectSameModes(const termios& after, const termios& before) {
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "c_cc " << i;
}

TEST_F(EndToEnd, CrashStillRestoresTheTerminal) {
  for (const int sig : {SIGSEGV, SIGABRT, SIGQUIT}) {
    SCOPED_TRACE(sig);
    PtySession& session = startMain();
    EXPECT_NE(session.modes().c_lflag, session.initialModes().c_lflag) << "raw mode while running";
    session.signal(sig);
    const int status = session.waitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    expectSameModes(session.modes(), session.initialModes());
    EXPECT_NE(session.output().rfind("\x1b[?25h"), std::string::npos)
        << "the cursor is shown again";
    session_.reset();
    unit_.reset();
  }
}

TEST_F(EndToEnd, StopGivesTheTerminalBackAndContinueRepaints) {
  writeSetup(kExampleSetupFile);
  SessionOptions options;
  options.jobControl = true;
  PtySession& session = start(options);
  ASSERT_TRUE(session.waitForText(21, 8, "└")) << session.screen().dump();
  enter("10000000\r", "F=32F0AA49");
  session.signal(SIGTSTP);
  ASSERT_TRUE(session.waitStopped());
  expectSameModes(session.modes(), session.initialModes());
  const std::size_t before = session.outputSize();
  session.signal(SIGCONT);
  ASSERT_TRUE(session.waitFor([&] {
    return session.output().find("Rubidium", before) != std::string::npos;
  })) << "a full repaint after continuing";
  EXPECT_NE(session.modes().c_lflag, session.initialModes().c_lflag) << "raw mode again";
  enter("1\r", "F=00000055");
  ASSERT_TRUE(unit_->waitBytes(22));
  EXPECT_EQ(unit_->received(), "F=32F0AA49\rF=00000055\r");
}

TEST_F(EndToEnd, StressEntriesArriveOnceInOrder) {
  PtySession& session = startMain();
  constexpr int kEntries = 2000;
  std::string keys;
  std::string expected;
  for (int i = 0; i < kEntries; ++i) {
    // Words with bits in the upper half, so the 16-bit reading never applies.
    const unsigned word = 0x10000000u + static_cast<unsigned>(i) * 7919u;
    char entry[16];
    std::snprintf(entry, sizeof entry, "#%08X\r", word);
    keys += entry;
    std::snprintf(entry, sizeof entry, "F=%08X\r", word);
    expected += entry;
  }
  session.type(keys);
  ASSERT_TRUE(unit_->waitBytes(expected.size(), 60000)) << unit_->received().size();
  session.pump(100);
  EXPECT_EQ(unit_->received(), expected);
}

TEST(EndToEndNoTerminal, WithoutAControllingTerminalItSaysSoAndFails) {
  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // a new session has no controlling terminal
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    ::execl(KOVA_E2E_BINARY, KOVA_E2E_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(errors[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(text.find("no controlling terminal"), std::string::npos) << text;
}

TEST_F(EndToEnd, SmallTerminalShowsNoticeUntilItFits) {
  writeSetup(kExampleSetupFile);
  SessionOptions options;
  options.rows = 20;
  options.columns = 70;
  PtySession& session = start(options);
  ASSERT_TRUE(session.waitFor([&] {
    return session.screen().dump().find("80") != std::string::npos;
  })) << session.screen().dump();
  EXPECT_EQ(session.screen().dump().find("Rubidium"), std::string::npos);
  session.resize(25, 80);
  // The emulator stays 70x20: what matters is that the full repaint begins.
  EXPECT_TRUE(
      session.waitFor([&] { return session.output().find("Rubidium") != std::string::npos; }));
}

}  // namespace
}  // namespace kova::e2e
