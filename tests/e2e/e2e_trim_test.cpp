// The trim screen end to end: `kova4 --binary` in a pseudo-terminal against a
// fake binary unit, and `--binary --simulate` against the program's own
// simulated unit. What is checked is the screen, the frames on the wire as
// bytes, what the unit holds, the exit status and the terminal given back.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "argument_script.h"
#include "support/binary_unit.h"
#include "e2e_fixture.h"
#include "support/binary_frames.h"

namespace kova::e2e {
namespace {

namespace fs = std::filesystem;

using test::offsetFrame;
// The four-byte query 2D 04 00 29. Being the first thing the program sends, it also opens the
// expected wire text in the tests below.
const std::string& kRead = test::kReadFrame;
// The port as the messages name it.
const std::string kPort = std::string("COM1 (") + KOVA_E2E_ROOT + "/dev/ttyUSB0)";
// Key sequences as an xterm sends them. The numbering jumps from 15 for F5 to 17 for F6; that gap
// belongs to the terminal convention and must stay.
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
constexpr const char* kPgUp = "\x1b[5~";
constexpr const char* kF5 = "\x1b[15~";
constexpr const char* kF6 = "\x1b[17~";
constexpr const char* kF7 = "\x1b[18~";
constexpr const char* kF8 = "\x1b[19~";

// What one change of offset puts on the wire: nine bytes of 2E frame and the four-byte read-back
// query, 13 in all. The length does not depend on the value, so the tests use set(0).size() as the
// size of one exchange.
std::string set(std::int32_t offset) {
  return offsetFrame(0x2E, offset) + kRead;
}

// Compares the input, output and local flag words, where raw mode and echo live. Control flags and
// control characters are left out, so a difference there goes unnoticed.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag;
}

class Trim : public EndToEndFixture {
 protected:
  void SetUp() override {
    EndToEndFixture::SetUp();
    writeSetup("1\r\n");  // a binary unit's setup file: the port alone
  }
  // The session goes before the unit it talks to. Left to the destructors the order would be
  // reversed, because unit belongs to this derived class and session_ to a base.
  void TearDown() override {
    session_.reset();
    unit.reset();
    EndToEndFixture::TearDown();
  }

  // The trim screen against a fake unit holding `offset`, once its figures show.
  PtySession& startTrim(std::int32_t offset = -330, std::vector<std::string> args = {}) {
    // The unit has to exist before the program starts, since the program queries it at once. The
    // last check is an EXPECT because gtest's ASSERT macros need a function returning void; a test
    // therefore runs on even when the figures never came.
    unit = std::make_unique<BinaryUnit>(KOVA_E2E_ROOT, offset);
    args.insert(args.begin(), "--binary");
    SessionOptions options;
    options.binary = argumentScript(directory_, KOVA_E2E_BINARY, args);
    options.directory = directory_.string();
    session_ = std::make_unique<PtySession>(std::move(options));
    EXPECT_TRUE(showsOffset(offset)) << screen().dump();
    return *session_;
  }

  // The message rows under the boxes as one text, their ends trimmed.
  std::string message() {
    // A message wrapped over several rows is joined again with single spaces, so the tests can
    // compare whole sentences without knowing where the screen broke them.
    std::string text;
    for (const int row : {23, 24, 25}) {
      std::string line = screen().rowText(row);
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
      // erased. The next line then works on an empty string, which is harmless.
      line.erase(line.find_last_not_of(' ') + 1);
      line.erase(0, line.find_first_not_of(' '));
      if (!text.empty() && !line.empty()) text += ' ';
      text += line;
    }
    return text;
  }
  // Reads the rows afresh on each try, so a message drawn in several pieces is found once it is
  // complete.
  bool messageHas(const std::string& part) {
    return session_->waitFor([&] { return message().find(part) != std::string::npos; });
  }

  bool showsOffset(std::int32_t offset) {
    // The closing space keeps a short number from matching the start of a longer one: "10 " is not
    // found in "1001 ".
    return session_->waitForText(5, 8, "Read back: " + std::to_string(offset) + " ");
  }
  // Waits until `expected` bytes have come and no more follow.
  std::string wireAfter(std::size_t expected) {
    unit->waitWire(expected, 5000);
    // Asks for one byte too many for a short while. A frame that should not have been sent thus
    // gets time to arrive and shows up in the caller's comparison.
    unit->waitWire(expected + 1, 200);
    return unit->wire();
  }
  // ESC brings up the store question only if the offset differs from the stored one, so "n" is
  // typed only when the question is there. The terminal modes are checked on this way out, and the
  // wait status goes to callers that want it.
  int quitWithoutStoring() {
    session_->type("\x1b");
    session_->pump(100);
    if (message().find("Store now?") != std::string::npos) session_->type("n");
    const int status = session_->waitExit();
    EXPECT_TRUE(sameModes(session_->modes(), session_->initialModes()));
    return status;
  }

  std::unique_ptr<BinaryUnit> unit;
};

TEST_F(Trim, StartReadsTheOffsetAndShowsItsFigures) {
  // One count is 0.68 ppt, so -1234 counts are -839.120 ppt, and at 10 MHz that is -0.0083912 Hz.
  // The hex figure is the same number in 32-bit two's complement.
  startTrim(-1234);
  EXPECT_TRUE(session_->waitForText(6, 8, "Hex:       FFFFFB2E"));
  EXPECT_TRUE(session_->waitForText(7, 8, "ppt:       -839.120"));
  EXPECT_TRUE(session_->waitForText(8, 8, "Hz:        -0.0083912"));
  EXPECT_TRUE(session_->waitForText(5, 50, "Unit on COM1"));
  EXPECT_TRUE(session_->waitForText(8, 50, "At start: -1234"));
  EXPECT_EQ(wireAfter(4), kRead);
  const int status = quitWithoutStoring();  // nothing changed: no question
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Compared again after the exit: leaving the screen must not send anything either.
  EXPECT_EQ(unit->wire(), kRead);
}

// Each step size, up and down: one 2E and its read-back each, the read-back shown.
TEST_F(Trim, StepsAtEachSizeGoOutAsFrames) {
  startTrim(0);
  struct Step {
    std::string keys;
    std::int32_t offset;
  };
  // The step starts at 10 counts. F7 lowers it to 1; two F8 raise it to 100, and PgUp moves ten
  // steps, so 1 + 10 * 100 = 1001. One more F8 makes it 1000, and Down returns to 1.
  const Step steps[] = {
      {kUp, 10},
      {kDown, 0},
      {std::string(kF7) + kUp, 1},
      {std::string(kF8) + kF8 + kPgUp, 1001},
      {std::string(kF8) + kDown, 1},
  };
  // Grows with each step and is compared with the whole wire, so an extra or missing frame
  // anywhere earlier fails the test too.
  std::string expected = kRead;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.offset);
    session_->type(step.keys);
    expected += set(step.offset);
    EXPECT_EQ(wireAfter(expected.size()), expected);
    EXPECT_TRUE(showsOffset(step.offset)) << screen().dump();
  }
  EXPECT_TRUE(session_->waitForText(10, 8, "Step:      1000 counts = 680.000 ppt"));
  quitWithoutStoring();
}

// A held Up: the keys that come while the unit answers are merged, so a few
// frames go out with the sum, and the last read-back is the whole sum.
TEST_F(Trim, AFloodOfUpGivesAFewMergedFrames) {
  startTrim(0);
  std::string flood;
  for (int i = 0; i < 300; ++i) flood += kUp;
  session_->type(flood);
  // 300 presses at the starting step of 10 make 3000. Reaching the exact sum proves that merging
  // loses no key and counts none twice.
  ASSERT_TRUE(session_->waitFor([&] { return unit->offset() == 3000; }, 20000)) << unit->offset();
  EXPECT_TRUE(showsOffset(3000));
  const std::string wire = wireAfter(unit->wire().size());
  // Leaves out the query sent at the start and divides the rest by the 13 bytes of one exchange:
  // 69 bytes on the wire would be (69 - 4) / 13 = 5 exchanges.
  const std::size_t frames = (wire.size() - kRead.size()) / set(0).size();
  EXPECT_LT(frames, 30u) << "one frame per exchange, not one per key";
  EXPECT_EQ(wire.substr(wire.size() - set(0).size()), set(3000));
  quitWithoutStoring();
}

TEST_F(Trim, TypedValuesInEachUnit) {
  startTrim(0);
  struct Typed {
    std::string text;
    std::int32_t offset;
  };
  // Values with a unit are turned into counts of 0.68 ppt and rounded to the nearest. At 10 MHz
  // 1.5 mHz is 150 ppt, and 150 / 0.68 = 220.6 gives 221; -0.2 ppb is -200 ppt and gives -294; 3
  // ppt is 4.4 counts and gives 4. A bare number is taken as counts.
  const Typed values[] = {
      {"-190", -190}, {"1.5mHz", 221}, {"-0.2ppb", -294}, {"3ppt", 4}, {"0.001Hz", 147}};
  std::string expected = kRead;
  for (const Typed& value : values) {
    SCOPED_TRACE(value.text);
    session_->type(value.text + "\r");
    expected += set(value.offset);
    EXPECT_EQ(wireAfter(expected.size()), expected);
    EXPECT_TRUE(showsOffset(value.offset)) << screen().dump();
  }
  quitWithoutStoring();
}

TEST_F(Trim, BadTextAndValuesBeyondTheGuardSendNothing) {
  startTrim(0);
  struct Case {
    std::string text;
    std::string message;
  };
  // 1 Hz at 10 MHz is 100000 ppt, or 147059 counts after rounding, and those make 1.0000012 Hz,
  // which is why the message does not say exactly 1 Hz. The last case is a measurement, marked by
  // its leading "="; the message quotes it without that sign, and only its beginning is compared.
  const Case cases[] = {
      {"1Hz",
       "'1Hz': 147059 counts are 1.0000012 Hz at 10000000 Hz, beyond +-0.5 Hz (--force "
       "allows it); nothing sent."},
      {"12x",
       "'12x': a count is whole digits; other values take Hz, mHz, ppb or ppt; nothing "
       "sent."},
      {"=10MHz!", "'10MHz!' "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    session_->type(c.text + "\r");
    EXPECT_TRUE(session_->waitFor([&] { return message().starts_with(c.message); })) << message();
    EXPECT_EQ(wireAfter(kRead.size()), kRead);
    // Refused text stays in the entry field, so it is deleted character by character before the
    // next case; otherwise the next text would be added to it.
    session_->type(std::string(c.text.size(), '\x7f'));  // Backspace
  }
  quitWithoutStoring();
}

TEST_F(Trim, ForceAllowsAnOffsetBeyondTheGuard) {
  // The same 1 Hz that is refused without --force goes out here as 147059 counts, with no question
  // in between.
  startTrim(0, {"--force"});
  session_->type("1Hz\r");
  EXPECT_EQ(wireAfter(kRead.size() + set(0).size()), kRead + set(147059));
  quitWithoutStoring();
}

TEST_F(Trim, AMeasurementIsProposedAndSentOnlyOnYes) {
  startTrim(-330);
  // The reading is 0.0012 Hz high, which is 0.12 ppb or 120 ppt. 120 / 0.68 rounds to 176 counts,
  // and the correction runs against the error: -330 - 176 = -506.
  session_->type("=10000000.0012\r");
  ASSERT_TRUE(messageHas("Send it? (Y/N)")) << screen().dump();
  EXPECT_TRUE(messageHas("error +0.1200 ppb. Corrected offset -506 (change -176")) << message();
  session_->type("n");
  EXPECT_TRUE(session_->waitFor([&] { return screenHas("Nothing sent."); }));
  // After "n" the wire still holds only the query from the start, so neither the proposal nor the
  // refusal sent anything.
  EXPECT_EQ(wireAfter(kRead.size()), kRead);
  session_->type("\r");  // the entry is still there
  ASSERT_TRUE(session_->waitFor([&] { return screenHas("Send it? (Y/N)"); }));
  session_->type("y");
  EXPECT_EQ(wireAfter(kRead.size() + set(0).size()), kRead + set(-506));
  EXPECT_TRUE(showsOffset(-506));
  quitWithoutStoring();
}

TEST_F(Trim, F5StoresOnYesWithTheConfirmation) {
  startTrim(0);
  session_->type(kUp);
  EXPECT_TRUE(showsOffset(10));
  session_->type(kF5);
  ASSERT_TRUE(messageHas("Store offset 10 in the unit's EEPROM (kept over power-off)? (Y/N)"))
      << message();
  session_->type("n");
  // The only exchange so far is the one from the Up key: asking about the store and answering no
  // leave both the wire and the EEPROM alone.
  EXPECT_EQ(wireAfter(kRead.size() + set(0).size()), kRead + set(10));
  EXPECT_EQ(unit->eepromWrites(), 0);
  session_->type(kF5);
  ASSERT_TRUE(session_->waitFor([&] { return screenHas("(Y/N)"); }));
  session_->type("y");
  ASSERT_TRUE(session_->waitForText(9, 8, "Stored:    10 at ")) << screen().dump();
  EXPECT_EQ(unit->eeprom(), 10);
  EXPECT_EQ(unit->eepromWrites(), 1);
  // The unit held 10 already: it is moved to 11 first, so that taking the
  // store is seen; then 2C with 10, read back.
  const std::string wire = unit->wire();
  // Skips the 4 + 13 bytes checked above, leaving what the store itself sent: 13 bytes for the
  // move to 11, then the nine-byte 2C frame and its read-back query.
  EXPECT_EQ(wire.substr(kRead.size() + set(0).size()),
            std::string(set(11)) + offsetFrame(0x2C, 10) + kRead);
  // Stored: quitting asks nothing.
  session_->type("\x1b");
  const int status = session_->waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Trim, F6SetsTheOffsetReadAtStart) {
  startTrim(-330);
  session_->type(std::string(kUp) + kUp);
  EXPECT_TRUE(showsOffset(-310));
  session_->type(kF6);
  EXPECT_TRUE(showsOffset(-330));
  // Only the last exchange is compared, because the two Up presses may go out as one merged frame
  // or as two.
  EXPECT_EQ(unit->wire().substr(unit->wire().size() - set(0).size()), set(-330));
  quitWithoutStoring();  // back at the start: no question
}

TEST_F(Trim, QuitAsksWhenTheOffsetDiffersFromTheStoredOne) {
  struct Case {
    std::string answers;
    int eepromWrites;
  };
  // Each answer needs a fresh program and unit, as two of the three end the program and one writes
  // the EEPROM.
  for (const Case& c : {Case{"\x1b", 0}, Case{"n", 0}, Case{"y", 1}}) {
    SCOPED_TRACE(c.answers);
    startTrim(-330);
    session_->type(kDown);
    EXPECT_TRUE(showsOffset(-340));
    session_->type("\x1b");
    ASSERT_TRUE(
        messageHas("The unit runs at -340 until power-off; at start it held -330. "
                   "Store now? (Y/N, ESC to stay)"))
        << message();
    session_->type(c.answers);
    if (c.answers == "\x1b") {
      session_->pump(300);
      EXPECT_FALSE(session_->exited()) << "ESC stays";
      session_->type("n");  // a second ESC would ask again: answer it
      session_->pump(100);
      EXPECT_FALSE(session_->exited());
      // Up brings -340 back to -330, the value held at the start, so the ESC that follows quits
      // without asking and the EEPROM stays unwritten.
      session_->type(kUp);
      EXPECT_TRUE(showsOffset(-330)) << "still working";
      session_->type("\x1b");
    }
    const int status = session_->waitExit(10000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(sameModes(session_->modes(), session_->initialModes()));
    EXPECT_EQ(unit->eepromWrites(), c.eepromWrites);
    // Both are dropped before the next round. startTrim builds the new unit before it replaces
    // either pointer, so the old unit would otherwise still exist at the same root.
    session_.reset();
    unit.reset();
  }
}

TEST_F(Trim, F1ShowsTheHelpPagesAndReturns) {
  startTrim(-330);
  session_->type(kF1);
  ASSERT_TRUE(session_->waitFor([&] { return screenHas("HELP FOR THE OFFSET TRIM"); }))
      << screen().dump();
  EXPECT_TRUE(session_->waitForText(21, 1, "Press ENTER to continue"));
  // Each of the two pages waits for its own ENTER; the second one leads back to the trim screen,
  // where the figures must show again and the keys still work.
  session_->type("\r");
  ASSERT_TRUE(session_->waitFor([&] { return screenHas("EEPROM wears with writes"); }));
  session_->type("\r");
  EXPECT_TRUE(showsOffset(-330)) << screen().dump();
  session_->type(kUp);
  EXPECT_TRUE(showsOffset(-320));
  quitWithoutStoring();
}

TEST_F(Trim, AUnitThatGoesSilentIsShownAsNoAnswer) {
  startTrim(-330);
  // Silenced only after startTrim, so the read at the start succeeded and it is the read-back of
  // the change that gets no reply.
  unit->silent();
  session_->type(kUp);
  EXPECT_TRUE(session_->waitFor(
      [&] {
        // -320 is FF FF FE C0, and the closing 3E is the xor of those four bytes. The program
        // gives up after 2 s, so the wait around this has to be clearly longer.
        return message() ==
               "offset -320 sent to " + kPort +
                   ": 2E 09 00 27 FF FF FE C0 3E, and set? no reply to the read-back (2D 04 00 29) "
                   "within 2 s";
      },
      8000))
      << message();
  EXPECT_TRUE(session_->waitForText(5, 8, "Read back: no answer"));
  session_->type("\x1b");  // not known: nothing to ask
  const int status = session_->waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(sameModes(session_->modes(), session_->initialModes()));
}

TEST_F(Trim, NoAnswerAtStartStopsWithStatusThree) {
  unit = std::make_unique<BinaryUnit>(KOVA_E2E_ROOT, 0);
  // Silenced before the program starts, so even the first query fails. startTrim cannot be used
  // here, as it expects the figures to appear.
  unit->silent();
  SessionOptions options;
  options.binary = argumentScript(directory_, KOVA_E2E_BINARY, {"--binary"});
  options.directory = directory_.string();
  session_ = std::make_unique<PtySession>(std::move(options));
  ASSERT_TRUE(session_->waitFor(
      [&] { return message() == kPort + ": no reply to 2D 04 00 29 within 2 s " + kKeyPrompt; },
      8000))
      << message();
  session_->type("x");
  const int status = session_->waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(sameModes(session_->modes(), session_->initialModes()));
}

// A port that cannot be opened: the port's stop and its hint on the screen,
// then on standard error once the terminal is back; exit status 3.
TEST_F(Trim, APortThatCannotBeOpenedStopsWithStatusThree) {
  // This unit is present but not the port asked for; its empty wire at the end shows that the
  // program did not fall back to it.
  unit = std::make_unique<BinaryUnit>(KOVA_E2E_ROOT, 0);
  const std::string missing = "no-such-port";  // in the program's directory
  SessionOptions options;
  options.binary = argumentScript(directory_, KOVA_E2E_BINARY, {"--binary", "--port", missing});
  options.directory = directory_.string();
  session_ = std::make_unique<PtySession>(std::move(options));
  ASSERT_TRUE(messageHas("Device unavailable. " + missing + ": No such file or directory. "))
      << message();
  EXPECT_EQ(screen().text(25, 8, 31), kKeyPrompt);
  session_->type("x");
  const int status = session_->waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(session_->output().find("kova4: " + missing + ": No such file or directory"),
            std::string::npos);
  EXPECT_EQ(unit->wire(), "");
}

TEST_F(Trim, SignalsEndItWithTheTerminalGivenBack) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    startTrim(-330);
    session_->signal(sig);
    const int status = session_->waitExit();
    // The status must show death by the signal itself, not an ordinary exit code. The program thus
    // has to restore the terminal first and then still end by that signal.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(sameModes(session_->modes(), session_->initialModes()));
    session_.reset();
    unit.reset();
  }
}

// --binary --simulate: no port tree, no setup file; every frame listed at the end.
TEST_F(Trim, SimulatedUnitTakesTheSessionAndListsItsFrames) {
  // With the fake tree and the setup file gone, a simulated run that still needed either of them
  // would fail here.
  fs::remove_all(KOVA_E2E_ROOT);
  fs::remove(directory_ / "KOVA.SET");
  SessionOptions options;
  options.binary = argumentScript(directory_, KOVA_E2E_BINARY, {"--binary", "--simulate"});
  options.directory = directory_.string();
  // Standard output goes to a file while the screen is still checked through the terminal, which
  // keeps the frame listing apart from the drawing.
  options.stdoutFile = (directory_ / "out.txt").string();
  session_ = std::make_unique<PtySession>(std::move(options));
  ASSERT_TRUE(showsOffset(0)) << screen().dump();
  EXPECT_TRUE(session_->waitForText(5, 50, "Unit on simulator"));
  session_->type(kUp);
  ASSERT_TRUE(showsOffset(10));
  session_->type(kF5);
  ASSERT_TRUE(session_->waitFor([&] { return screenHas("(Y/N)"); }));
  session_->type("y");
  ASSERT_TRUE(session_->waitForText(9, 8, "Stored:    10 at ")) << screen().dump();
  session_->type("\x1b");
  const int status = session_->waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Read only after the program has ended, since the listing is written at the end. The simulated
  // unit starts at 0, and the 10 set and stored appears in the frames as 0A.
  std::ifstream in(directory_ / "out.txt");
  std::stringstream out;
  out << in.rdbuf();
  EXPECT_NE(out.str().find("The simulated binary unit received"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("2D 04 00 29                 read the offset: answered 0"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("2E 09 00 27 00 00 00 0A 0A  set 10 in RAM"), std::string::npos);
  EXPECT_NE(out.str().find("2C 09 00 25 00 00 00 0A 0A  store 10 in EEPROM and RAM"),
            std::string::npos);
  EXPECT_NE(out.str().find("At the end it held 10 in RAM and 10 in EEPROM."), std::string::npos);
}

}  // namespace
}  // namespace kova::e2e
