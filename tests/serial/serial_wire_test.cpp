/*
 * Drives a link end to end and checks both what the unit's end of the line receives and which
 * system calls were made to get it there. A test opens port "1", writes one or more lines and
 * compares the bytes read from the unit with what was sent; the recorded calls then show order and
 * number. The port, the recorder and the break key are shared by the steps of one test, so a test
 * that looks at only part of a session clears or re-arms them first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link_fixture.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

// One USB port (COM1), a pseudo-terminal behind it, every call recorded.
class SerialWire : public test::LinkOnPtys {};

TEST_F(SerialWire, CommandIsElevenBytesEndingInOneCarriageReturn) {
  serial.open("1");
  serial.writeLine("F=2ABB4D86");
  // Ten ASCII characters, from 0x46 for F and 0x3D for the equals sign to 0x36 for the last 6,
  // then 0x0D: eleven bytes, with no line feed after the carriage return.
  const std::string expected = {0x46, 0x3D, 0x32, 0x41, 0x42, 0x42, 0x34, 0x44, 0x38, 0x36, 0x0D};
  EXPECT_EQ(unit.readAvailable(), expected);
  EXPECT_EQ(platform->countOf("writeSome"), 1) << "one write, no waiting for the line";
}

TEST_F(SerialWire, TwoQuickCommandsArriveAsTwentyTwoBytes) {
  serial.open("1");
  serial.writeLine("F=32F0AA49");
  serial.writeLine("F=00000000");
  serial.close();
  EXPECT_EQ(unit.readAvailable(), "F=32F0AA49\rF=00000000\r");
}

TEST_F(SerialWire, EveryByteValueGoesOutUntranslated) {
  std::string all;
  // The counter is an int because a char could not reach 256. The values include NUL, CR, LF and
  // the XON and XOFF characters, which a terminal that is not in raw mode may translate or
  // swallow.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  serial.open("1");
  serial.writeLine(all);
  serial.close();
  EXPECT_EQ(unit.readAvailable(), all + "\r");
}

TEST_F(SerialWire, LineLongerThanTheTransmitQueueArrivesWhole) {
  std::string line;
  // The repeating alphabet makes a lost, doubled or swapped piece show up as a mismatch, which a
  // run of one letter would hide.
  for (int i = 0; i < 5000; ++i) line += static_cast<char>('A' + i % 26);
  serial.open("1");
  serial.writeLine(line);
  serial.close();
  EXPECT_EQ(unit.readAvailable(), line + "\r");
}

// A Ctrl-Break pressed before a command or while it is handed over ends the
// program with none of the command sent; one pressed later leaves all of it
// on the line. The press is tried at each break check in turn.
TEST_F(SerialWire, ABreakSendsNoneOrAllOfACommandNeverPart) {
  const std::string command = "F=2ABB4D86";
  serial.open("1");
  int stopped = 0;
  int sent = 0;
  for (int n = 1; n <= 32; ++n) {
    SCOPED_TRACE("break at check " + std::to_string(n) + " of the send");
    // The key counts a check before comparing, so n = 1 is the first check inside writeLine: with
    // one check made by open, the press comes at check 2.
    breakKey.pressedAtCheck = breakKey.checks + n;
    const bool stop = test::isBreakStop(test::stopRaisedBy([&] { serial.writeLine(command); }));
    // Reading also empties the line, so the next round sees its own bytes only; the short quiet
    // time keeps 32 rounds quick.
    const std::string wire = unit.readAvailable(20);
    if (stop) {
      ++stopped;
      EXPECT_EQ(wire, "");
    } else {
      ++sent;
      EXPECT_EQ(wire, command + "\r");
    }
    breakKey.pressedAtCheck = 0;  // a press the send did not reach comes to nothing
    breakKey.pending = false;
  }
  // Both outcomes must occur, or the loop would prove only half the rule. The 32 rounds therefore
  // have to outnumber the checks in one send.
  EXPECT_GT(stopped, 0) << "a break before the command stops it";
  EXPECT_GT(sent, 0);
}

TEST_F(SerialWire, LinesRiseAfterTheSettingsAndDropAfterTheLastByte) {
  serial.open("1");
  // A reference, so after the clear below it shows the calls of close alone.
  const auto& calls = platform->calls;
  const std::vector<std::string> openOrder = {
      "openDevice",       "checkTerminal", "isPseudoTerminalMaster",
      "lockExclusive",    "setExclusive",  "getAttributes",
      "setAttributesNow", "getAttributes", "assertDtr",
      "assertRts",        "discardInput"};
  EXPECT_EQ(calls, openOrder);
  EXPECT_EQ(breakKey.checks, 1) << "open checks for a break once, at its end";

  serial.writeLine("F=2ABB4D86");
  platform->calls.clear();
  // Close asks again until the answer is 0, so 11, 6 and 0 give the three outputQueued entries
  // expected below. DTR and RTS drop only after that drain.
  platform->queueAnswers = {11, 6, 0};  // the port takes the bytes over two passes
  serial.close();
  const std::vector<std::string> closeOrder = {
      "outputQueued", "outputQueued", "outputQueued", "pause",          "setAttributesAfterDrain",
      "discardInput", "deassertDtr",  "deassertRts",  "clearExclusive", "unlock",
      "closeDevice"};
  EXPECT_EQ(calls, closeOrder);
  EXPECT_EQ(unit.readAvailable(), "F=2ABB4D86\r");
}

TEST_F(SerialWire, HelpDetourDropsAndRaisesTheLinesSendingNothing) {
  serial.open("1");
  serial.writeLine("F=1");
  serial.close();
  serial.open("1");
  serial.writeLine("F=2");
  // Only the first session has been closed, so the lines dropped once but rose twice.
  EXPECT_EQ(platform->countOf("deassertDtr"), 1);
  EXPECT_EQ(platform->countOf("assertDtr"), 2);
  EXPECT_EQ(platform->written, "F=1\rF=2\r");
  EXPECT_EQ(unit.readAvailable(), "F=1\rF=2\r");
}

TEST_F(SerialWire, ArrivingBytesAreNeverReadAndDoNotSlowSending) {
  serial.open("1");
  const std::string chatter(3000, 'x');
  // The unit talks first, and all 3000 bytes must be waiting unread for the single write below to
  // mean anything.
  ASSERT_EQ(::write(unit.master(), chatter.data(), chatter.size()),
            static_cast<ssize_t>(chatter.size()));
  serial.writeLine("F=ABCDEF01");
  serial.close();
  EXPECT_EQ(unit.readAvailable(), "F=ABCDEF01\r");
  EXPECT_EQ(platform->countOf("writeSome"), 1);
}

}  // namespace
}  // namespace kova
