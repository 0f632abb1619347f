// The console assembled over a scripted terminal: key intake, traps, the
// break flag, signals, waiting, and what reaches the terminal.

#include "console/text_console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <string>

#include "console/key_queue.h"
#include "console/termination.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

// Plays the terminal from memory: read takes from input, wait moves the clock and says whether
// input is there, and output piles up in written. The hooks run inside read and wait, so a test
// can add bytes or raise a signal at the very point where the console is busy. Nothing sleeps, so
// timeouts cost no real time.
class ScriptedTerminal final : public TerminalPort {
 public:
  void write(std::string_view bytes) override { written.append(bytes); }
  void writeFinal(std::string_view bytes) override {
    written.append(bytes);
    ++finalWrites;
  }
  // Takes at most size bytes and leaves the rest in input, whose size then tells a test how much
  // the console has not read yet.
  std::size_t read(char* buffer, std::size_t size) override {
    ++reads;
    std::size_t n = 0;
    while (n < size && !input.empty()) {
      buffer[n++] = input.front();
      input.pop_front();
    }
    // Runs once the bytes are out of input and not for an empty read, so an event set here falls
    // in the middle of an intake.
    if (n > 0 && onRead) onRead();
    return n;
  }
  bool wait(int timeoutMs) override {
    // Recorded before the hook runs, so a hook that looks at waits.size() sees 1 during the first
    // wait.
    waits.push_back(timeoutMs);
    // Time passes only while the console waits.
    now += timeoutMs < 0 ? 1000 : timeoutMs;
    // Runs before the result is worked out, so bytes typed by the hook make this same wait report
    // input.
    if (onWait) onWait();
    return !input.empty();
  }
  // Hands each event over once and resets the stored ones; a test that wants a second signal has
  // to raise it again.
  TerminalEvents takeEvents() override {
    TerminalEvents taken = events;
    events = {};
    return taken;
  }
  TermSize size() override { return termSize; }
  std::int64_t nowMs() override { return now; }
  bool utf8() const override { return true; }
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  void release() override {}

  void type(std::string_view bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }

  std::deque<char> input;
  std::string written;
  std::vector<int> waits;
  std::function<void()> onWait;
  std::function<void()> onRead;
  TerminalEvents events;
  TermSize termSize;
  std::int64_t now = 1000;
  int suspends = 0;
  int resumes = 0;
  int reads = 0;
  int finalWrites = 0;
};

class TextConsoleTest : public ::testing::Test {
 protected:
  // Has to stand before console, which is built on it: members are constructed in the order of
  // their declaration.
  ScriptedTerminal terminal;
  TextConsole console{terminal};
};

// An idle program does not wake: with no sequence pending the wait has no
// limit, and the terminal is read only once the wait said it has input.
TEST_F(TextConsoleTest, IdlePollWaitsWithoutALimitAndReadsOnlyWhatArrived) {
  EXPECT_EQ(console.pollKey(), "");
  ASSERT_EQ(terminal.waits.size(), 1u);
  EXPECT_EQ(terminal.waits[0], -1);
  const int readsBefore = terminal.reads;
  for (int i = 0; i < 50; ++i) console.pollTrap();  // step boundaries
  EXPECT_EQ(terminal.reads, readsBefore) << "nothing to read: no read at the boundaries";
  // The byte appears only inside the wait, so one pollKey call has to wait, read and return it.
  terminal.onWait = [&] { terminal.type("5"); };
  EXPECT_EQ(console.pollKey(), "5");
  EXPECT_EQ(terminal.reads, readsBefore + 1) << "one read for what the wait announced";
}

TEST_F(TextConsoleTest, KeysComeOutInOrderWithTheirPcCodes) {
  terminal.type("a\x1b[A\r");
  EXPECT_EQ(console.pollKey(), "a");
  // An extended key is a zero byte and a scan code: Up is 72, the letter H. The length is given
  // because a plain C string would end at the zero.
  EXPECT_EQ(console.pollKey(), std::string("\0H", 2));
  EXPECT_EQ(console.pollKey(), "\r");
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(TextConsoleTest, InputArrivingDuringTheWaitIsReturnedAtOnce) {
  terminal.onWait = [&] {
    terminal.type("7");
    terminal.onWait = nullptr;
  };
  EXPECT_EQ(console.pollKey(), "7");
}

TEST_F(TextConsoleTest, LoneEscapeIsDecidedAfterTheShortWait) {
  terminal.type("\x1b");
  std::string got;
  // A poll may come back empty while the escape is still undecided, so up to five are made; the
  // clock moves on by the timeout at each wait.
  for (int i = 0; i < 5 && got.empty(); ++i) got = console.pollKey();
  EXPECT_EQ(got, "\x1b");
  for (const int wait : terminal.waits) EXPECT_LE(wait, KeyDecoder::kEscapeWaitMs);
}

// A terminal whose keyboard comes as keystrokes (the Windows console's key
// events): nothing is decoded, and nothing waits for a sequence to finish.
class KeyEventTerminal final : public TerminalPort {
 public:
  void write(std::string_view) override {}
  void writeFinal(std::string_view) override {}
  // Counted so that the test can show that a terminal giving keys is not asked for bytes.
  std::size_t read(char*, std::size_t) override {
    ++byteReads;
    return 0;
  }
  bool givesKeys() const override { return true; }
  // Appends to out without clearing it, moves at most the number asked for and leaves the others
  // in keys.
  std::size_t readKeys(std::vector<KeyEvent>& out, std::size_t most) override {
    std::size_t n = 0;
    for (; n < most && !keys.empty(); ++n) {
      out.push_back(keys.front());
      keys.pop_front();
    }
    return n;
  }
  bool wait(int timeoutMs) override {
    waits.push_back(timeoutMs);
    return !keys.empty();
  }
  TerminalEvents takeEvents() override { return {}; }
  TermSize size() override { return {}; }
  // The clock stands still, so a key that had to wait for a timeout to pass would not come out.
  std::int64_t nowMs() override { return 0; }
  bool utf8() const override { return true; }
  void suspend() override {}
  void resume() override {}
  void release() override {}

  std::deque<KeyEvent> keys;
  std::vector<int> waits;
  int byteReads = 0;
};

TEST(TextConsoleKeyEvents, EscapeAndWhatFollowsAreKeysAtOnceAndF1IsTrapped) {
  KeyEventTerminal terminal;
  TextConsole console{terminal};
  console.bindTrap(1);
  console.enableTrap(1);
  // As bytes, ESC [ A would be the Up key; as key events they stay three keys. Scan code 84 is
  // Shift-F1, and the 1 beside it ties the key to trap 1.
  terminal.keys = {charKey('\x1b'), charKey('['), charKey('A'), scanKey(84, 1), charKey('\x1b')};
  EXPECT_EQ(console.pollKey(), "\x1b");
  EXPECT_EQ(console.pollKey(), "[");
  EXPECT_EQ(console.pollKey(), "A");
  EXPECT_EQ(console.pollKey(), "\x1b") << "Shift-F1 goes to its trap";
  EXPECT_EQ(console.pollTrap(), 1);
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(terminal.byteReads, 0);
  for (const int wait : terminal.waits) EXPECT_EQ(wait, -1) << "no wait for a sequence's end";
}

TEST_F(TextConsoleTest, TrappedFunctionKeysNeverReachTheKeyQueue) {
  console.bindTrap(1);
  console.enableTrap(1);
  // F1, Shift-F1, a plain x and F1 again: all three function keys belong to trap 1, so x is the
  // only key left for pollKey.
  terminal.type(
      "\x1bOP"
      "\x1b[1;2P"
      "x"
      "\x1bOP");
  EXPECT_EQ(console.pollKey(), "x");
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_EQ(console.pollTrap(), 1) << "one report for any number of presses";
  EXPECT_EQ(console.pollTrap(), 0);
}

TEST_F(TextConsoleTest, UntrappedFunctionKeyIsAnOrdinaryKey) {
  terminal.type("\x1b[12~");  // F2
  // F2 has scan code 60, which is the character "<", behind the zero byte.
  EXPECT_EQ(console.pollKey(), std::string("\0<", 2));
}

TEST_F(TextConsoleTest, InterruptSetsTheBreakFlagUntilCheckBreak) {
  terminal.events.interrupt = true;
  EXPECT_EQ(console.pollKey(), "");
  // takeEvents gave the interrupt away during the first poll, so what checkBreak finds afterwards
  // is the flag the console itself has kept.
  EXPECT_EQ(console.pollKey(), "") << "the flag stays through further polls";
  EXPECT_TRUE(test::isBreakStop(test::stopRaisedBy([&] { console.checkBreak(); })));
  EXPECT_NO_THROW(console.checkBreak()) << "checkBreak clears the flag";
}

// A SIGHUP with the terminal still there gives it back as SIGTERM does: the
// last screen, attributes and cursor shape reset, the cursor shown.
TEST_F(TextConsoleTest, TerminationSignalThrowsOnceAndTheTerminalIsStillRestored) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    // Each signal gets its own terminal and console, since a console that has thrown its request
    // does not throw again.
    ScriptedTerminal port;
    TextConsole screen{port};
    screen.clearScreen();
    screen.writeText("ABC");
    port.events.terminate = sig;
    EXPECT_THROW(screen.pollKey(), TerminationRequest);
    // The first signal was used up by the poll that threw, so it is raised again to show that a
    // second one stays quiet.
    port.events.terminate = sig;
    EXPECT_NO_THROW(screen.checkBreak()) << "closing after the request may still poll";
    // Emptied so that the searches below see only what release sends.
    port.written.clear();
    screen.release();
    EXPECT_EQ(port.finalWrites, 1);
    EXPECT_NE(port.written.find("ABC"), std::string::npos) << "the last screen";
    // The three sequences reset the attributes, give the cursor its default shape and show it.
    // Only their presence is checked, not their order.
    EXPECT_NE(port.written.find("\x1b[0m"), std::string::npos);
    EXPECT_NE(port.written.find("\x1b[0 q"), std::string::npos);
    EXPECT_NE(port.written.find("\x1b[?25h"), std::string::npos);
  }
}

// A signal that arrives while a long paste is being read ends the intake
// there, not once the whole paste has been decoded.
TEST_F(TextConsoleTest, TerminationDuringALongPasteEndsTheIntakeAtOnce) {
  // ESC [ and 200000 digits without a final letter: the sequence is never completed. The signal
  // comes with the first read that takes bytes, and more than 100000 of the 200002 bytes must then
  // still be unread.
  terminal.type("\x1b[" + std::string(200000, '1'));
  terminal.onRead = [&] {
    terminal.events.terminate = SIGTERM;
    terminal.onRead = nullptr;
  };
  EXPECT_THROW(console.pollKey(), TerminationRequest);
  EXPECT_GT(terminal.input.size(), 100000u) << "most of the paste is still unread";
}

// The wait for the rest of a sequence counts from the read that brought its
// last byte, not from its first.
TEST_F(TextConsoleTest, SequenceArrivingInSlowPiecesIsStillTheKey) {
  terminal.type("\x1b");
  const std::string pieces = "[1;5A";
  std::size_t next = 0;
  // Each wait first moves the clock by its timeout and then brings one more byte, so the sequence
  // needs several waits to arrive. Were the time counted from the ESC, it could run out midway and
  // split the key into pieces.
  terminal.onWait = [&] {
    if (next < pieces.size()) terminal.type(pieces.substr(next++, 1));
  };
  std::string got;
  for (int i = 0; i < 20 && got.empty(); ++i) got = console.pollKey();
  // 0x8d is 141, the extended code of Ctrl-Up, again behind a zero byte.
  EXPECT_EQ(got, std::string("\0\x8d", 2)) << "Ctrl-Up";
  for (const int wait : terminal.waits) EXPECT_LE(wait, KeyDecoder::kEscapeWaitMs);
}

TEST_F(TextConsoleTest, OutputReachesTheTerminalWhenThePollFindsNothing) {
  console.clearScreen();
  console.moveCursor(5, 10);
  console.writeText("HELLO");
  // Drawing changes only the screen model; the poll that finds no key brings the terminal up to
  // date.
  EXPECT_EQ(terminal.written.find("HELLO"), std::string::npos) << "nothing is sent mid-step";
  console.pollKey();
  EXPECT_NE(terminal.written.find("HELLO"), std::string::npos);
  // Only the second update is measured. Repainting the whole screen would take far more than 64
  // bytes, so the limit shows that little beyond the change is sent.
  const std::size_t before = terminal.written.size();
  console.writeText("!");
  console.pollKey();
  EXPECT_LT(terminal.written.size() - before, 64u) << "one character costs a few bytes";
}

TEST_F(TextConsoleTest, ReportBeforeAnyDrawingGoesStraightToTheTerminal) {
  // With no screen drawn yet the text goes out as it is, line ends included, and needs no poll to
  // send it.
  console.writeReport("\r\nFile not found\r\n");
  EXPECT_NE(terminal.written.find("\r\nFile not found\r\n"), std::string::npos);
}

TEST_F(TextConsoleTest, ReportAfterDrawingLandsAtTheCursorKeepingColours) {
  console.clearScreen();
  console.setForeground(14);
  console.moveCursor(3, 1);
  console.writeText("ABC");
  console.moveCursor(3, 1);
  console.writeReport("xy");
  // "xy" starts over the A in column 1 and takes the foreground set earlier, 14. Column 4 lies
  // beyond both texts and shows a blank in the default 7 on 0.
  EXPECT_EQ(console.screen().cell(3, 1).ch, 'x');
  EXPECT_EQ(console.screen().cell(3, 1).attr, makeAttr(14, 0, false));
  EXPECT_EQ(console.screen().cell(3, 4).ch, ' ');
  EXPECT_EQ(console.screen().cell(3, 4).attr, makeAttr(7, 0, false));
}

TEST_F(TextConsoleTest, WaitForKeyIgnoresKeysTypedBeforeAndTakesAnyKeyAfter) {
  console.bindTrap(2);
  console.enableTrap(2);
  terminal.type("zz");
  // Drops the two z, so that waitForKey starts with nothing typed.
  console.discardTypeAhead();
  int waits = 0;
  terminal.onWait = [&] {
    // The first two waits bring nothing, and waitForKey has to go on waiting; ESC O Q is F2, which
    // trap 2 takes.
    if (++waits == 3) terminal.type("\x1bOQ");  // a trapped key ends the wait too
  };
  console.waitForKey();
  EXPECT_EQ(waits, 3);
  // The z keys were dropped and F2 went to its trap, so no key is left over.
  EXPECT_EQ(console.pollKey(), "");
}

TEST_F(TextConsoleTest, LoneEscapeEndsTheKeyWaitWithoutAFurtherKey) {
  terminal.onWait = [&] {
    // The current wait is already in the list, so the ESC arrives during the first one.
    if (terminal.waits.size() == 1) terminal.type("\x1b");
  };
  console.waitForKey();
  // The first wait ends with the ESC and the second decides it. The count is asserted because both
  // entries are indexed below.
  ASSERT_EQ(terminal.waits.size(), 2u);
  EXPECT_EQ(terminal.waits[0], -1) << "nothing typed: the wait has no limit";
  EXPECT_GE(terminal.waits[1], 0) << "a lone ESC is decided after the short wait";
  EXPECT_LE(terminal.waits[1], KeyDecoder::kEscapeWaitMs);
}

TEST_F(TextConsoleTest, StopAndContinueRepaintsEverything) {
  console.clearScreen();
  console.writeText("ABC");
  console.pollKey();
  const std::size_t before = terminal.written.size();
  terminal.events.stop = true;
  console.pollKey();
  EXPECT_EQ(terminal.suspends, 1);
  // The search starts at the old end of the output. The text has not changed since then, so a
  // second ABC can only come from a repaint.
  EXPECT_NE(terminal.written.find("ABC", before), std::string::npos) << "a full repaint follows";
}

TEST_F(TextConsoleTest, ReadLineTakesKeysTypedBeforeAndShowsTheCursor) {
  console.clearScreen();
  console.moveCursor(21, 1);
  terminal.type("ok\r");
  EXPECT_EQ(console.readLine("Press ENTER to continue"), "ok");
  // The prompt's 23 characters and the 2 typed ones fill columns 1 to 25, which leaves the cursor
  // in 26.
  EXPECT_EQ(console.screen().cursorColumn(), 26);
}

TEST_F(TextConsoleTest, BreakDuringReadLineStops) {
  console.clearScreen();
  terminal.type("ab");
  // "ab" has no Enter, so readLine must wait for more, and the interrupt arrives in that wait.
  terminal.onWait = [&] { terminal.events.interrupt = true; };
  EXPECT_TRUE(test::isBreakStop(test::stopRaisedBy([&] { console.readLine("? "); })));
}

TEST_F(TextConsoleTest, ReleaseShowsTheCursorAtItsPosition) {
  console.clearScreen();
  console.moveCursor(7, 9);
  console.release();
  EXPECT_NE(terminal.written.find("\x1b[?25h"), std::string::npos);
  // Taken after the first release, so any byte sent by the second would show.
  const std::size_t size = terminal.written.size();
  console.release();
  EXPECT_EQ(terminal.written.size(), size) << "release is idempotent";
}

}  // namespace
}  // namespace kova

namespace kova {
namespace {

// What a decoder given all of `bytes` at once makes of them, as pollKey gives it.
std::vector<std::string> decodedAtOnce(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> keys;
  decoder.feed(bytes, 0, keys);
  // Lets 1000 ms pass, so that a sequence still open at the last byte, such as a trailing ESC, is
  // decided too.
  decoder.elapse(1000, keys);
  std::vector<std::string> codes;
  for (const KeyEvent& key : keys) codes.push_back(key.code);
  return codes;
}

// A flood is read only as the key queue has room: most of it stays in the
// terminal, nothing is lost or reordered, whatever the bytes (some give two
// keys each).
TEST_F(TextConsoleTest, FloodIsReadAsTheQueueEmptiesAndNothingIsLost) {
  const std::string patterns[] = {std::string(100000, '1'), [] {
                                    std::string s;
                                    // Each turn adds 8 bytes, so 7500 turns give 60000. The
                                    // literal is split after \x01 because a and b are hex digits
                                    // and would be read as part of that escape.
                                    while (s.size() < 60000)
                                      s += "\x1b[\x01"
                                           "ab\x1b\x1b"
                                           "x";
                                    return s;
                                  }()};
  for (const std::string& flood : patterns) {
    ScriptedTerminal port;
    TextConsole screen{port};
    port.type(flood);
    const std::vector<std::string> expected = decodedAtOnce(flood);
    std::vector<std::string> got;
    got.push_back(screen.pollKey());
    EXPECT_GT(port.input.size(), flood.size() / 2) << "the rest waits in the terminal";
    // An empty result alone does not end the loop, nor does an empty terminal, since the queue may
    // still hold keys read earlier; both have to come together.
    for (std::string key = got.back(); !key.empty() || !port.input.empty();) {
      key = screen.pollKey();
      if (!key.empty()) got.push_back(key);
    }
    EXPECT_EQ(got, expected);
  }
}

// F1 behind a flood is taken out of the stream once it has been read, which
// is at most a queue's worth of keys before the keys ahead of it are all
// taken; the key after it follows them. The screen is brought up to date
// meanwhile.
TEST_F(TextConsoleTest, TrapBehindAFloodIsSeenInItsTurnAndTheScreenKeepsUp) {
  console.bindTrap(1);
  console.enableTrap(1);
  console.clearScreen();
  constexpr int kFlood = 10000;
  terminal.type(std::string(kFlood, 'a') +
                "\x1bOP"
                "x");
  int firedAt = -1;
  for (int taken = 0; taken < kFlood; ++taken) {
    // The trap is asked for before each key, as at a step boundary, and firedAt keeps how many
    // letters had been taken when F1 was reported.
    if (firedAt < 0 && console.pollTrap() == 1) firedAt = taken;
    ASSERT_EQ(console.pollKey(), "a");
    console.writeText("a");
    // No poll has come up empty so far, so the letters can only be on the terminal if the console
    // also updates it while keys are waiting.
    if (taken == 2 * TextConsole::kKeysPerFlush) {
      EXPECT_NE(terminal.written.find("aaaa"), std::string::npos) << "drawn while keys wait";
    }
  }
  // F1 may be read along with the last letters, after the final check inside the loop.
  if (firedAt < 0 && console.pollTrap() == 1) firedAt = kFlood;
  // Letters read but not yet taken fit in the queue, with two reads allowed on top. F1 therefore
  // cannot be reported more than that many keys before the flood's end.
  EXPECT_GE(firedAt, kFlood - static_cast<int>(KeyQueue::kCapacity + 2 * TextConsole::kReadBytes))
      << "F1 is seen only once the keys ahead of it have been read";
  EXPECT_LE(firedAt, kFlood);
  EXPECT_EQ(console.pollTrap(), 0) << "once";
  EXPECT_EQ(console.pollKey(), "x");
}

TEST(KeyQueueTest, KeepsOrderAcrossTheRingAndRefusesWhenFull) {
  KeyQueue queue;
  for (int round = 0; round < 3; ++round) {
    // Characters and scan codes alternate, and each value follows from its index: 0 gives "a", 1
    // gives scan code 60, 2 gives "c". A lost or swapped key shows up at its pop.
    for (std::size_t i = 0; i < KeyQueue::kCapacity; ++i) {
      ASSERT_TRUE(queue.push(i % 2 == 0 ? charKey(static_cast<char>('a' + i % 26))
                                        : scanKey(59 + static_cast<int>(i % 10), 1)));
    }
    EXPECT_TRUE(queue.full());
    // The refused key must leave the stored ones alone, which the pops below check from the oldest
    // on.
    EXPECT_FALSE(queue.push(charKey('z')));
    // Takes out half the keys plus 0, 1 or 2, so clear meets a different remainder in each round
    // before the queue is filled again.
    for (std::size_t i = 0; i < KeyQueue::kCapacity / 2 + round; ++i) {
      const KeyEvent key = queue.pop();
      if (i % 2 == 0) {
        ASSERT_EQ(key, charKey(static_cast<char>('a' + i % 26)));
      } else {
        ASSERT_EQ(key, scanKey(59 + static_cast<int>(i % 10), 1));
      }
    }
    queue.clear();
    EXPECT_TRUE(queue.empty());
  }
}

}  // namespace
}  // namespace kova
