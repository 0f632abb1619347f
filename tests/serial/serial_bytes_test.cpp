// Raw bytes on the link, for the binary units: exactly the bytes given, no
// CR after them, and a break that leaves none of them on the line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "link_fixture.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

class SerialBytes : public test::LinkOnPtys {};

TEST_F(SerialBytes, FramesGoOutAsTheyStandWithoutACarriageReturn) {
  const std::string frame("\x2E\x09\x00\x27\xFF\xFF\xFF\x42\xBD", 9);
  const std::string withControls("\x0D\x0A\x00\x1A\x11\x13\x7F", 7);
  serial.open("1");
  serial.writeBytes(frame);
  EXPECT_EQ(platform->countOf("writeSome"), 1) << "one write for one frame";
  serial.writeBytes(withControls);
  serial.close();
  EXPECT_EQ(unit.readAvailable(), frame + withControls);
}

TEST_F(SerialBytes, ABreakBeforeTheFrameSendsNoneOfIt) {
  serial.open("1");
  breakKey.pending = true;
  EXPECT_TRUE(
      test::isBreakStop(test::stopRaisedBy([&] { serial.writeBytes("\x2D\x04\x00\x29"); })));
  EXPECT_EQ(unit.readAvailable(20), "");
}

TEST_F(SerialBytes, DiscardInputDropsWhatArrivedBefore) {
  serial.open("1");
  ASSERT_EQ(::write(unit.master(), "stale", 5), 5);
  ::usleep(50000);
  serial.discardInput();
  ASSERT_EQ(::write(unit.master(), "new", 3), 3);
  const Reply reply = serial.readReply([](std::string_view bytes) { return bytes.size() == 3; },
                                       std::chrono::milliseconds(2000));
  EXPECT_EQ(reply.bytes, "new");
}

TEST_F(SerialBytes, AClosedLinkSendsNothing) {
  EXPECT_EQ(test::stopRaisedBy([&] { serial.writeBytes("x"); }), ErrorCode::kDeviceUnavailable);
}

}  // namespace
}  // namespace kova
