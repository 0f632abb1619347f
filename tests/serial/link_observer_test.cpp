// What a link tells its observer: each send before its first byte and once
// it is in the port, each reply, a stop that broke one off, the close.

#include "serial/link_observer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "link_fixture.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Each call as a line, with what the port had been given when it came.
class RecordingObserver final : public LinkObserver {
 public:
  explicit RecordingObserver(const test::RecordingPlatform& platform) : platform_(platform) {}
  std::vector<std::string> calls;

  void opened(const std::string&) override { calls.push_back("opened"); }
  void sending(std::string_view bytes) override {
    calls.push_back("sending " + std::string(bytes) + " after " + platform_.written);
  }
  void written() override { calls.push_back("written " + platform_.written); }
  void replied(const Reply& reply) override { calls.push_back("replied " + reply.bytes); }
  void stopped(const FatalStop& stop) override {
    calls.push_back(stop.isBreak() ? "stopped *Break*" : "stopped");
  }
  void closing() override { calls.push_back("closing"); }

 private:
  const test::RecordingPlatform& platform_;
};

class LinkObserverTest : public test::LinkOnPtys {
 protected:
  RecordingObserver observer{*platform};
};

TEST_F(LinkObserverTest, EveryExchangeInOrder) {
  serial.setObserver(&observer);
  serial.open("1");
  serial.writeLine("S");
  ASSERT_EQ(::write(unit.master(), "OK\r", 3), 3);
  serial.readReply([](std::string_view b) { return b.ends_with("OK\r"); }, 2s);
  serial.writeBytes("\x2D\x04");
  serial.close();
  serial.close();  // closed already: nothing told
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"opened", "sending S\r after ", "written S\r",
                                                      "replied OK\r", "sending \x2D\x04 after S\r",
                                                      "written S\r\x2D\x04", "closing"}));
}

TEST_F(LinkObserverTest, ABreakBeforeTheFirstByteIsToldAfterTheSending) {
  serial.open("1");
  serial.setObserver(&observer);
  breakKey.pending = true;
  EXPECT_THROW(serial.writeLine("F=2ABB4D86"), FatalStop);
  breakKey.pending = true;
  EXPECT_THROW(serial.writeBytes("\x2C"), FatalStop);
  EXPECT_EQ(observer.calls,
            (std::vector<std::string>{"sending F=2ABB4D86\r after ", "stopped *Break*",
                                      "sending \x2C after ", "stopped *Break*"}));
  EXPECT_EQ(platform->written, "") << "no byte of either";
}

TEST_F(LinkObserverTest, NoObserverNoCalls) {
  serial.setObserver(&observer);
  serial.setObserver(nullptr);
  serial.open("1");
  serial.writeLine("S");
  serial.close();
  EXPECT_TRUE(observer.calls.empty());
}

}  // namespace
}  // namespace kova
