// Reading the unit's reply: what ends it (a whole reply, the byte limit, the
// time limit), what it takes and leaves, and the faults on the way.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "serial/serial_link.h"
#include "support/pty_ports.h"
#include "support/recording_platform.h"
#include "support/stop_capture.h"
#include "break_key.h"

namespace kova {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::stopRaisedBy;

// A reply is whole once it ends in "OK" CR.
bool endsInOk(std::string_view bytes) {
  // Only the tail is looked at, so "OK" with its CR still to come is not whole, and "OK\rextra" is
  // not either. The link must therefore offer the bytes to this check before it takes any past the
  // CR.
  return bytes.ends_with("OK\r");
}

class SerialReply : public ::testing::Test {
 protected:
  // The tree's ttyUSB0 is a link to the pseudo-terminal's slave, so opening port "1" reaches
  // `unit`.
  SerialReply() {
    sys.addUsb("ttyUSB0");
    sys.linkDevice("ttyUSB0", unit.slavePath());
  }

  // The unit's end of the line sends `bytes`.
  void unitSends(std::string_view bytes) {
    // A short write fails here, but ASSERT_EQ leaves only this helper: the calling test runs on.
    ASSERT_EQ(::write(unit.master(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }

  test::FakeSysfs sys;
  test::PtyPair unit;
  test::BreakKey breakKey;
  std::shared_ptr<test::RecordingPlatform> platform = std::make_shared<test::RecordingPlatform>();
  // Declared last because its initializer uses `sys`, `breakKey` and `platform`, and members are
  // built in the order of declaration. It is also destroyed first, while the pseudo-terminal and
  // the break check still exist.
  SerialLink serial{PortTable(sys.roots()), breakKey.check(), platform};
};

TEST_F(SerialReply, EndsAtTheByteThatCompletesItAndLeavesTheRest) {
  serial.open("1");
  // The first CR does not end the reply, since no "OK" stands before it; the second does.
  unitSends("R=8388608Hz F=2ABB4D8600000000\rOK\rextra");
  const Reply reply = serial.readReply(endsInOk, 2s);
  EXPECT_EQ(reply.end, ReplyEnd::kComplete);
  EXPECT_EQ(reply.bytes, "R=8388608Hz F=2ABB4D8600000000\rOK\r");
  EXPECT_EQ(platform->read, reply.bytes) << "nothing past the reply is taken";
}

TEST_F(SerialReply, WaitsForBytesThatComeLater) {
  serial.open("1");
  unitSends("OK");
  const Reply partial = serial.readReply(endsInOk, 100ms);
  EXPECT_EQ(partial.end, ReplyEnd::kTimedOut);
  EXPECT_EQ(partial.bytes, "OK");
  unitSends("\r");
  // The timed-out call has already taken "OK", so this one sees a lone CR. endsInOk could not hold
  // for that, hence the different check.
  const Reply rest = serial.readReply([](std::string_view b) { return b == "\r"; }, 2s);
  EXPECT_EQ(rest.end, ReplyEnd::kComplete);
}

TEST_F(SerialReply, BytesWaitingBeforeTheOpenAreNotPartOfIt) {
  // Sent before the open, which discards waiting input as its last step. Without that discard the
  // stale "OK" CR would complete the reply first.
  unitSends("stale\rOK\r");
  serial.open("1");
  unitSends("fresh\rOK\r");
  EXPECT_EQ(serial.readReply(endsInOk, 2s).bytes, "fresh\rOK\r");
}

TEST_F(SerialReply, NoReplyEndsAtTheTimeLimit) {
  serial.open("1");
  const Clock::time_point start = Clock::now();
  const Reply reply = serial.readReply(endsInOk, 300ms);
  // Only a lower bound is checked, so a slow machine cannot fail the test.
  EXPECT_GE(Clock::now() - start, 300ms);
  EXPECT_EQ(reply.end, ReplyEnd::kTimedOut);
  EXPECT_EQ(reply.bytes, "");
  // Opening accounts for one check, as SerialWire counts it, so more than one means the wait made
  // its own.
  EXPECT_GT(breakKey.checks, 1) << "Ctrl-Break is looked for while it waits";
}

TEST_F(SerialReply, AFloodStopsAtTheLimit) {
  serial.open("1");
  // No "OK" is in the flood, so only the limit or the time can end the read. Two thirds of it is
  // still unread when the link closes.
  unitSends(std::string(3 * SerialLink::kReplyLimit, 'R'));
  const Reply reply = serial.readReply(endsInOk, 2s);
  EXPECT_EQ(reply.end, ReplyEnd::kFull);
  EXPECT_EQ(reply.bytes, std::string(SerialLink::kReplyLimit, 'R'));
  serial.close();
}

TEST_F(SerialReply, EveryByteValueComesThroughUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  serial.open("1");
  unitSends(all);
  // The data holds NUL, CR and every other value, so no byte can mark the end; the count does.
  const Reply reply = serial.readReply([](std::string_view b) { return b.size() == 256; }, 2s);
  EXPECT_EQ(reply.end, ReplyEnd::kComplete);
  EXPECT_EQ(reply.bytes, all) << "no CR/LF mapping, no XON/XOFF, no parity marks";
}

TEST_F(SerialReply, UnitGoneWhileWaitingIsDeviceUnavailable) {
  serial.open("1");
  unitSends("R=83");
  unit.closeMaster();
  // The four bytes that did arrive do not come back as a partial reply: the loss of the unit
  // raises a stop instead. The close after it must still release the descriptor.
  EXPECT_EQ(stopRaisedBy([&] { serial.readReply(endsInOk, 2s); }), ErrorCode::kDeviceUnavailable);
  serial.close();
  EXPECT_EQ(platform->openDescriptors, 0);
}

TEST_F(SerialReply, ReadErrorIsDeviceUnavailable) {
  serial.open("1");
  unitSends("OK\r");
  // A whole reply is waiting, so the stop can come only from this injected error and not from a
  // missing answer.
  platform->failures["readSome"] = EIO;
  EXPECT_EQ(stopRaisedBy([&] { serial.readReply(endsInOk, 2s); }), ErrorCode::kDeviceUnavailable);
}

TEST_F(SerialReply, BreakWhileWaitingStopsAndTheLinkStillCloses) {
  serial.open("1");
  // The press is set relative to the checks already made: one by the open, so it falls on check 4,
  // the third of the wait.
  breakKey.pressedAtCheck = breakKey.checks + 3;
  const std::optional<FatalStop> stop = test::stopRaisedBy([&] { serial.readReply(endsInOk, 2s); });
  ASSERT_TRUE(stop);
  EXPECT_TRUE(stop->isBreak());
  // A stop leaves the link open; closing it remains the caller's task.
  EXPECT_TRUE(serial.isOpen());
  serial.close();
  EXPECT_FALSE(serial.isOpen());
  EXPECT_EQ(platform->openDescriptors, 0);
}

// The full-screen program's use of the link: bytes from the unit are never read.
TEST_F(SerialReply, SendingAndClosingReadNothing) {
  serial.open("1");
  // The reply is there to be read, so a send or close that drained input by reading would show in
  // the counts below.
  unitSends("R=8388608Hz F=2ABB4D8600000000\rOK\r");
  serial.writeLine("F=2ABB4D86");
  serial.close();
  EXPECT_EQ(platform->countOf("readSome"), 0);
  EXPECT_EQ(platform->countOf("waitReadable"), 0);
}

TEST_F(SerialReply, ClosedLinkHasNothingToRead) {
  // A link never opened raises the same code as a unit that has gone.
  EXPECT_EQ(stopRaisedBy([&] { serial.readReply(endsInOk, 2s); }), ErrorCode::kDeviceUnavailable);
}

}  // namespace
}  // namespace kova
