// The link on COM1 under wine, where COM1 is a pseudo-terminal whose other
// side pty_unit.py answers: each line it receives comes back as
// "R:" + line + " " + the port's settings at that moment + CR LF.
//
// Wine does not refuse a second open of a COM port that is open without
// sharing, as Windows does, so a port held by another program is not shown
// here; the mapping of that refusal is in errors_test.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "serial/port_table.h"
#include "serial/serial_link.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using std::chrono::milliseconds;

bool lineEnded(std::string_view bytes) {
  return !bytes.empty() && bytes.back() == '\n';
}

std::string sendAndHear(SerialLink& link, std::string_view line) {
  link.writeLine(line);
  const Reply reply = link.readReply(lineEnded, milliseconds(10000));
  EXPECT_EQ(reply.end, ReplyEnd::kComplete) << reply.bytes;
  return reply.bytes;
}

TEST(LinkOnCom1, TheCommandArrivesAtTheLinkSettingsAndTheReplyIsRead) {
  SerialLink link(PortTable{}, [] {});
  link.open("1");
  EXPECT_EQ(sendAndHear(link, "F=2ABB4D86"), "R:F=2ABB4D86 9600 8N1 raw\r\n");
  EXPECT_EQ(sendAndHear(link, "S"), "R:S 9600 8N1 raw\r\n");
  link.close();
  EXPECT_FALSE(link.isOpen());
}

TEST(LinkOnCom1, OpensByEveryFormOfItsName) {
  for (const char* name : {"COM1", "com1", "\\\\.\\COM1"}) {
    SerialLink link(PortTable{}, [] {});
    link.openDevice(name);
    EXPECT_EQ(sendAndHear(link, "E"), "R:E 9600 8N1 raw\r\n") << name;
    link.close();
  }
}

TEST(LinkOnCom1, APortThatIsNotThereIsDeviceUnavailable) {
  SerialLink link(PortTable{}, [] {});
  EXPECT_EQ(test::stopRaisedBy([&] { link.open("2"); }), ErrorCode::kDeviceUnavailable);
  EXPECT_EQ(test::stopRaisedBy([&] { link.openDevice("\\\\.\\COM12"); }),
            ErrorCode::kDeviceUnavailable);
  EXPECT_EQ(test::stopRaisedBy([&] { link.openDevice("NUL"); }), ErrorCode::kDeviceUnavailable);
  EXPECT_FALSE(link.isOpen());
}

TEST(LinkOnCom1, ABreakDuringTheSendStopsBeforeAnyByte) {
  int checks = 0;
  SerialLink link(PortTable{}, [&checks] {
    if (++checks == 3) breakStop();
  });
  link.open("1");
  EXPECT_TRUE(test::isBreakStop(test::stopRaisedBy([&] { link.writeLine("F=00000000"); })));
  link.close();
  // The unit heard nothing of it: the next line is the first it answers.
  SerialLink again(PortTable{}, [] {});
  again.open("1");
  EXPECT_EQ(sendAndHear(again, "S"), "R:S 9600 8N1 raw\r\n");
}

}  // namespace
}  // namespace kova
