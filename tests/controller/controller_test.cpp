// The program flow end to end: entries on the wire and in the boxes, the two
// ways out, the help detour and its trap rules, and every fatal ending.

#include "controller/controller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <vector>

#include "console/termination.h"
#include "stop/error_code.h"
#include "controller/fatal_report.h"
#include "flow_fixture.h"
#include "serial/serial_platform.h"

namespace kova::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> openFdTargets() {
  std::vector<std::string> targets;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    targets.push_back(fs::read_symlink(entry.path(), error).string());
  }
  return targets;
}

bool setupFileOpen() {
  for (const std::string& target : openFdTargets()) {
    if (target.ends_with("/KOVA.SET")) return true;
  }
  return false;
}

std::size_t openFdCount() {
  return openFdTargets().size();
}

std::string blanks(std::size_t count) {
  return std::string(count, ' ');
}

// --- Entries -----------------------------------------------------------------

TEST_F(FlowTest, EntriesAreShownAndAcceptedOnesSent) {
  struct Case {
    std::string_view keys;
    std::string_view wire;
    std::string_view sentBox;  // from column 27
    std::string_view hexBox;   // from column 43
  };
  const Case cases[] = {
      {"10000000\r", "F=32F0AA49\r", " 10000000  ", "F=32F0AA49"},
      {"21000001\r", "", " 21000001  ", "F=BAD VALUE!"},  // rejected: shown, not sent
      {"\r", "F=00000000\r", " 0  ", "F=00000000"},       // Enter alone
      {"-1\r", "F=FFFFFFAB\r", "-1  ", "F=FFFFFFAB"},
      {"#2ABB4D86\r", "F=2ABB4D86\r", " 716918150  ", "F=2ABB4D86"},
      {"1\r8388608\r", "F=00000055\rF=2ABB4D86\r", " 8388608  ", "F=2ABB4D86"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.keys)));
    freshConsole();
    console().type(c.keys);
    console().script(kEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pty.takeWire(), c.wire);
    const ScreenModel& screen = console().screen();
    EXPECT_EQ(rowText(screen, 20, 27, 26 + static_cast<int>(c.sentBox.size())), c.sentBox);
    EXPECT_EQ(rowText(screen, 20, 43, 42 + static_cast<int>(c.hexBox.size())), c.hexBox);
    EXPECT_EQ(rowText(screen, 20, 10, 23), blanks(14));  // the entry after it started blank
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(count("report"), 0u);
  }
}

TEST_F(FlowTest, EscEndsTheProgramWithoutEvaluatingTheEntry) {
  for (const std::string_view typed : {"", "123"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(typed)));
    freshConsole();
    console().type(typed);
    console().script(kEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pty.takeWire(), "");
    const ScreenModel& screen = console().screen();
    const int end = 10 + static_cast<int>(typed.size());
    EXPECT_EQ(rowText(screen, 20, 10, end), std::string(typed) + " ");  // ESC not echoed
    EXPECT_EQ(rowText(screen, 20, 27, 39), blanks(13));
    EXPECT_EQ(rowText(screen, 20, 43, 59), blanks(17));
    // No message, no key wait, no clearing at the end.
    EXPECT_EQ(count("report"), 0u);
    EXPECT_EQ(count("waitKey"), 0u);
    EXPECT_EQ(count("clear"), 1u);
    EXPECT_FALSE(link.isOpen());
  }
}

TEST_F(FlowTest, F2WhileTypingEndsAtOnce) {
  console().type("12");
  console().script(kF2);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console().log().back(), "trap 2");
  EXPECT_EQ(pty.takeWire(), "");
  EXPECT_FALSE(link.isOpen());
}

// --- Help detour ---------------------------------------------------------------

TEST_F(FlowTest, F1WhileTypingDropsTheEntryAndReopensTheLink) {
  std::vector<bool> openAtPortLine, openAtBoxHeader, openAtPause;
  console().onCall = [&](const std::string& call) {
    if (call.starts_with(kPortLabelCall)) openAtPortLine.push_back(link.isOpen());
    if (call.starts_with(kBoxHeaderCall)) openAtBoxHeader.push_back(link.isOpen());
    if (call.starts_with(kPauseCall)) openAtPause.push_back(link.isOpen());
  };
  console().type("123");
  console().script(kF1);
  console().script(kEsc);

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(pty.takeWire(), "");
  EXPECT_EQ(count(kTitleCall), 2u);
  EXPECT_EQ(count(kPauseCall), 4u);
  // Closed at step 6 of each redraw, open again from step 8; open during help.
  EXPECT_EQ(openAtPortLine, (std::vector<bool>{false, false}));
  EXPECT_EQ(openAtBoxHeader, (std::vector<bool>{true, true}));
  EXPECT_EQ(openAtPause, (std::vector<bool>(4, true)));
  EXPECT_EQ(rowText(console().screen(), 20, 10, 23), blanks(14));
  EXPECT_FALSE(link.isOpen());
}

TEST_F(FlowTest, F1DuringHelpShowsTheHelpAgainFromItsFirstPage) {
  console().script(kF1);
  console().scriptAtPause(kF1);  // at page 1's pause, before its Enter
  console().script(kEsc);

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(count(kPauseCall), 8u);
  EXPECT_EQ(count(kTitleCall), 2u);
  // After the fourth pause and the help's last colour: the redraw up to its
  // step 4, then the help again.
  const std::size_t lastPause = find(kPauseCall, 3);
  const std::vector<std::string> between(console().log().begin() + lastPause + 1,
                                         console().log().begin() + lastPause + 9);
  EXPECT_EQ(between, (std::vector<std::string>{"fg 15", "labelsOff", "bind 1", "enable 1", "bind 2",
                                               "enable 2", "trap 1", "clear"}));
  EXPECT_LT(find(kHelpTitleCall, 1), find(kTitleCall, 1));
}

TEST_F(FlowTest, F2DuringHelpEndsWithoutRedrawing) {
  console().script(kF1);
  console().scriptAtPause(kF2);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(count(kPauseCall), 1u);
  EXPECT_EQ(count(kTitleCall), 1u);
  EXPECT_EQ(console().log().back(), "trap 2");
  EXPECT_EQ(count("waitKey"), 0u);
  EXPECT_FALSE(link.isOpen());
}

TEST_F(FlowTest, F1BeforeTheSetupFileIsClosedShowsHelpThenTheRedrawClosesIt) {
  bool pressed = false;
  std::vector<bool> fileOpenAtPause, fileOpenAtPortLine;
  console().onCall = [&](const std::string& call) {
    if (!pressed && call.starts_with(kTitleCall)) {
      pressed = true;
      console().press(kF1);
    }
    if (call.starts_with(kPauseCall)) fileOpenAtPause.push_back(setupFileOpen());
    if (call.starts_with(kPortLabelCall)) fileOpenAtPortLine.push_back(setupFileOpen());
  };
  console().type("1\r");
  console().script(kEsc);

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fileOpenAtPause, (std::vector<bool>(4, true)));
  EXPECT_EQ(fileOpenAtPortLine, (std::vector<bool>{false}));
  EXPECT_EQ(pty.takeWire(), "F=00000055\r");
  EXPECT_FALSE(setupFileOpen());
}

// A press during any call of the first drawing or of an entry diverts the
// flow at the next step boundary: the next call is the help's (for F1) or
// there is none (for F2), and an entry whose send has not begun is not sent.
TEST_F(FlowTest, TrappedKeysActAtTheNextStepBoundary) {
  console().type("1\r");
  console().script(kEsc);
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(pty.takeWire(), "F=00000055\r");
  const std::size_t first = find("enable 2") + 1;
  const std::size_t echoOne = find("text 1");
  const std::size_t echoEnter = find("text \r");
  const std::size_t last = find("text F=00000055");
  ASSERT_LT(last, console().log().size());

  for (const KeyEvent& key : {kF1, kF2}) {
    for (std::size_t n = first; n <= last; ++n) {
      SCOPED_TRACE("F" + std::to_string(key.functionKey) + " during call " + std::to_string(n));
      freshConsole();
      console().type("1\r");
      console().script(kEsc);
      std::size_t calls = 0;
      console().onCall = [&](const std::string&) {
        if (calls++ == n) console().press(key);
      };
      EXPECT_EQ(run(), 0);
      const auto& log = console().log();
      ASSERT_GT(log.size(), n + 1);
      EXPECT_EQ(log[n + 1], "trap " + std::to_string(key.functionKey));
      const std::string wire = pty.takeWire();
      if (key.functionKey == 1) {
        ASSERT_GT(log.size(), n + 2);
        EXPECT_EQ(log[n + 2], "clear");
        // Keys not yet polled make their entry after the help.
        EXPECT_EQ(wire, n < echoOne ? "F=00000055\r" : n < echoEnter ? "F=00000000\r" : "");
      } else {
        EXPECT_EQ(log.size(), n + 2);
        EXPECT_EQ(wire, "");
      }
    }
  }
}

TEST_F(FlowTest, ManyHelpVisitsLeaveNothingBehind) {
  constexpr int kVisits = 1000;
  std::vector<std::size_t> fdsAtPortLine;
  console().onCall = [&](const std::string& call) {
    if (call.starts_with(kPortLabelCall)) fdsAtPortLine.push_back(openFdCount());
  };
  for (int visit = 0; visit < kVisits; ++visit) console().script(kF1);
  console().script(kEsc);
  const std::size_t before = openFdCount();

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(count(kPauseCall), 4u * kVisits);
  ASSERT_EQ(fdsAtPortLine.size(), kVisits + 1u);
  // At the port line the setup file and the link are both closed.
  EXPECT_EQ(std::count(fdsAtPortLine.begin(), fdsAtPortLine.end(), before), kVisits + 1);
  EXPECT_EQ(openFdCount(), before);
  EXPECT_EQ(pty.takeWire(), "");
}

// --- Fatal endings -----------------------------------------------------------------

std::string reportHead(ErrorCode code) {
  return "\r\n" + std::string(errorMessage(code)) + " in line 0 of module KOVA4    at address ";
}

constexpr std::string_view kAddressDigits = "XXXX:XXXX";
const std::string kPromptTail = "\r\nHit any key to return to system\r\n";

TEST_F(FlowTest, FatalStopsReportCloseAndPrompt) {
  struct Case {
    const char* what;
    std::optional<std::string_view> setup;  // none: no setup file
    std::string_view keys;
    ErrorCode code;
    bool drawsBefore;  // something was drawn before the stop
  };
  const Case cases[] = {
      {"missing setup file", std::nullopt, "", ErrorCode::kFileNotFound, false},
      {"two values only", "1\r\n8388608\r\n", "", ErrorCode::kInputPastEndOfFile, false},
      {"refHz 0", "1\r\n0\r\n2ABB4D86\r\n", "", ErrorCode::kDivisionByZero, false},
      {"refHz and refWord 0", "1\r\n0\r\n0\r\n", "", ErrorCode::kOverflow, false},
      {"refWord 0", "1\r\n8388608\r\n0\r\n", "", ErrorCode::kDivisionByZero, true},
      {"port 3", "3\r\n8388608\r\n2ABB4D86\r\n", "", ErrorCode::kBadFileName, true},
      {"port 2 missing", "2\r\n8388608\r\n2ABB4D86\r\n", "", ErrorCode::kDeviceUnavailable, true},
      {"word overflow", kExampleSetup, "-30000000\r", ErrorCode::kOverflow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshConsole();
    if (c.setup) {
      writeSetup(*c.setup);
    } else {
      removeSetup();
    }
    console().type(c.keys);
    std::optional<bool> streamsOpenAtPrompt;
    console().onCall = [&](const std::string& call) {
      if (call.starts_with("report Hit any key")) {
        streamsOpenAtPrompt = link.isOpen() || setupFileOpen();
      }
    };

    EXPECT_EQ(run(), 0);
    const std::string head = reportHead(c.code);
    const std::string report = console().reportText();
    EXPECT_EQ(report.substr(0, head.size()), head);
    EXPECT_EQ(report.size(), head.size() + kAddressDigits.size() + 2 + kPromptTail.size());
    EXPECT_EQ(report.substr(head.size() + kAddressDigits.size() + 2), kPromptTail);
    EXPECT_EQ(find("report") > 0, c.drawsBefore);
    const std::string reportLine = report.substr(0, report.size() - kPromptTail.size());
    const auto& log = console().log();
    const std::vector<std::string> tail(log.end() - 6, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"report " + reportLine, "report \r\n",
                                              "report Hit any key to return to system", "discard",
                                              "waitKey", "report \r\n"}));
    EXPECT_EQ(streamsOpenAtPrompt, false);
    EXPECT_EQ(pty.takeWire(), "");
  }
}

// What the report leaves on the screen: the report line on the row after the
// cursor's, an empty row, the prompt, the cursor at the start of the next row.
TEST_F(FlowTest, ErrorReportLayoutOnTheScreen) {
  writeSetup("1\r\n8388608\r\n0\r\n");  // stops after "Step Size: " on row 9
  EXPECT_EQ(run(), 0);
  const ScreenModel& screen = console().screen();
  EXPECT_EQ(rowText(screen, 9, 50, 60), "Step Size: ");
  EXPECT_EQ(rowText(screen, 10, 1, 16), "Division by zero");
  EXPECT_EQ(rowText(screen, 11), blanks(80));
  EXPECT_EQ(rowText(screen, 12, 1, 32), "Hit any key to return to system ");
  EXPECT_EQ(screen.cursorRow(), 13);
  EXPECT_EQ(screen.cursorColumn(), 1);
  // The setup block was drawn up to the stop; the legend never was.
  EXPECT_EQ(rowText(screen, 5, 50, 74), "Connect Generator to COM1");
  EXPECT_EQ(rowText(screen, 13, 10, 21), blanks(12));
}

TEST_F(FlowTest, ReportTargetAndPromptFollowTheEnvironment) {
  struct Case {
    bool promptAllowed;
    bool reportToConsole;
  };
  for (const Case c :
       {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(::testing::Message()
                 << "prompt " << c.promptAllowed << " console " << c.reportToConsole);
    freshConsole();
    stdoutText.clear();
    removeSetup();
    environment.promptAllowed = c.promptAllowed;
    environment.reportToConsole = c.reportToConsole;

    EXPECT_EQ(run(), 0);
    const std::string written = c.reportToConsole ? console().reportText() : stdoutText;
    EXPECT_EQ((c.reportToConsole ? stdoutText : console().reportText()), "");
    const std::string head = reportHead(ErrorCode::kFileNotFound);
    EXPECT_EQ(written.substr(0, head.size()), head);
    EXPECT_EQ(written.ends_with(kPromptTail), c.promptAllowed);
    EXPECT_EQ(count("waitKey"), c.promptAllowed ? 1u : 0u);
  }
}

TEST_F(FlowTest, BreakPendingAtASendStopsBeforeItsFirstByte) {
  console().type("10000000");
  console().script(kCtrlBreak);
  console().type("\r");

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(pty.takeWire(), "");
  const ScreenModel& screen = console().screen();
  EXPECT_EQ(rowText(screen, 20, 43, 59), "F=32F0AA49*Break*");  // right at the cursor
  EXPECT_EQ(rowText(screen, 21, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(console().reportText(), "*Break*" + kPromptTail);
  EXPECT_LT(find("break"), find("discard"));  // type-ahead dropped before the report
  EXPECT_LT(find("discard"), find("report *Break*"));
  EXPECT_FALSE(link.isOpen());
}

// Ctrl-Break at a help page's pause: "*Break*" right after the prompt and
// what was typed there, the key prompt on the next row; the link, open
// during the help, is closed before the prompt.
TEST_F(FlowTest, BreakAtAHelpPauseStandsAfterThePrompt) {
  console().script(kF1);
  console().scriptAtPause(charKey('x'));
  console().scriptAtPause(kCtrlBreak);
  std::optional<bool> openAtPrompt;
  console().onCall = [&](const std::string& call) {
    if (call.starts_with("report Hit any key")) openAtPrompt = link.isOpen();
  };

  EXPECT_EQ(run(), 0);
  const ScreenModel& screen = console().screen();
  EXPECT_EQ(rowText(screen, 21, 1, 31), "Press ENTER to continuex*Break*");
  EXPECT_EQ(rowText(screen, 22, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(console().reportText(), "*Break*" + kPromptTail);
  EXPECT_EQ(openAtPrompt, false);
}

// The output queue reported as not yet empty for a while, so a close waits
// and looks for a Ctrl-Break meanwhile.
class SlowLinePlatform final : public SerialPlatform {
 public:
  explicit SlowLinePlatform(int queuedPolls) : queuedPolls_(queuedPolls) {}
  int openDevice(const std::string& path) override { return real_->openDevice(path); }
  int checkTerminal(int fd) override { return real_->checkTerminal(fd); }
  int lockExclusive(int fd) override { return real_->lockExclusive(fd); }
  int unlock(int fd) override { return real_->unlock(fd); }
  int setExclusive(int fd) override { return real_->setExclusive(fd); }
  int clearExclusive(int fd) override { return real_->clearExclusive(fd); }
  int getAttributes(int fd, termios& s) override { return real_->getAttributes(fd, s); }
  int setAttributes(int fd, ApplyWhen when, const termios& s) override {
    return real_->setAttributes(fd, when, s);
  }
  int assertDtr(int fd) override { return real_->assertDtr(fd); }
  int deassertDtr(int fd) override { return real_->deassertDtr(fd); }
  int assertRts(int fd) override { return real_->assertRts(fd); }
  int deassertRts(int fd) override { return real_->deassertRts(fd); }
  long writeSome(int fd, const void* data, std::size_t size) override {
    return real_->writeSome(fd, data, size);
  }
  int waitWritable(int fd, int timeoutMs) override { return real_->waitWritable(fd, timeoutMs); }
  int outputQueued(int) override { return queuedPolls_-- > 0 ? 11 : 0; }
  long readSome(int fd, void* data, std::size_t size) override {
    return real_->readSome(fd, data, size);
  }
  int waitReadable(int fd, int timeoutMs) override { return real_->waitReadable(fd, timeoutMs); }
  int discardInput(int fd) override { return real_->discardInput(fd); }
  int discardOutput(int fd) override { return real_->discardOutput(fd); }
  void closeDevice(int fd) override { real_->closeDevice(fd); }

 private:
  std::shared_ptr<SerialPlatform> real_ = posixSerialPlatform();
  int queuedPolls_;
};

// ESC right after a send, with a Ctrl-Break pressed before it: the break
// takes effect while the quit's close waits for the bytes; the stop's own
// close finishes the link before the prompt.
TEST_F(FlowTest, BreakWhileTheQuitDrainsTheLink) {
  SerialLink slowLink(
      pty.table(), [this] { console().checkBreak(); }, std::make_shared<SlowLinePlatform>(3));
  console().type("1\r");
  console().script(kCtrlBreak);
  console().script(kEsc);
  std::optional<bool> openAtPrompt;
  console().onCall = [&](const std::string& call) {
    if (call.starts_with("report Hit any key")) openAtPrompt = slowLink.isOpen();
  };

  Controller controller(console(), slowLink, environment);
  EXPECT_EQ(controller.run(), 0);
  EXPECT_EQ(pty.takeWire(), "F=00000055\r");
  EXPECT_EQ(console().reportText(), "*Break*" + kPromptTail);
  EXPECT_EQ(openAtPrompt, false);
  EXPECT_FALSE(slowLink.isOpen());
}

TEST_F(FlowTest, TerminationClosesTheLinkAndPropagates) {
  console().type("1\r12");
  console().scriptTermination();
  EXPECT_THROW(run(), TerminationRequest);
  EXPECT_FALSE(link.isOpen());
  EXPECT_EQ(pty.takeWire(), "F=00000055\r");
  EXPECT_EQ(count("report"), 0u);
}

}  // namespace
}  // namespace kova::test
