#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link_fixture.h"
#include "support/stop_capture.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;
using test::isBreakStop;
using test::stopRaisedBy;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One built-in port (COM1), a pseudo-terminal behind it, every call recorded.
class SerialFault : public test::LinkOnPtys {
 protected:
  SerialFault() : LinkOnPtys({"ttyS0"}) {}
};

// Another program holds the port with a flock (which binds root too, where
// TIOCEXCL does not).
class OtherHolder {
 public:
  explicit OtherHolder(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(release_[1]);  // so that the parent's close ends the wait
      const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
      const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      ssize_t ignored = ::write(ready[1], &ok, 1);
      char c;
      ignored = ::read(release_[0], &c, 1);
      (void)ignored;
      ::_exit(0);
    }
    ::close(release_[0]);
    char ok = 'n';
    held_ = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~OtherHolder() {
    if (child_ > 0) {
      ::close(release_[1]);
      ::waitpid(child_, nullptr, 0);
    }
  }
  bool held() const { return held_; }

 private:
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool held_ = false;
};

TEST_F(SerialFault, PortHeldByAnotherProgramIsPermissionDenied) {
  {
    OtherHolder other(unit.slavePath());
    ASSERT_TRUE(other.held());
    EXPECT_EQ(stopRaisedBy([&] { serial.open("1"); }), ErrorCode::kPermissionDenied);
    EXPECT_FALSE(serial.isOpen());
    EXPECT_EQ(platform->openDescriptors, 0);
    EXPECT_EQ(platform->indexOf("setAttributesNow"), -1) << "the holder's settings are untouched";
    EXPECT_EQ(platform->indexOf("deassertDtr"), -1) << "and its lines";
  }
  EXPECT_EQ(unit.readAvailable(), "") << "nothing written";
  serial.open("1");  // free again once the other program let go
}

TEST_F(SerialFault, UnitGoneDuringARunIsDeviceUnavailable) {
  serial.open("1");
  serial.writeLine("F=00000001");
  EXPECT_EQ(unit.readAvailable(), "F=00000001\r");
  unit.closeMaster();
  EXPECT_EQ(stopRaisedBy([&] { serial.writeLine("F=00000002"); }), ErrorCode::kDeviceUnavailable);
  const Clock::time_point start = Clock::now();
  serial.close();  // as the stop's own close does
  EXPECT_FALSE(serial.isOpen());
  EXPECT_LT(secondsSince(start), 10.0);
  EXPECT_EQ(platform->openDescriptors, 0);
}

TEST_F(SerialFault, NobodyReadingTheLineHangsNeitherWriteLineNorClose) {
  auto real = std::make_shared<test::RecordingPlatform>();
  SerialLink direct(ports_.table(), breakKey.check(), real);
  // Opened before the link holds the port exclusively, which turns away
  // later opens by anyone but root.
  const int fd = ::open(unit.slavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  direct.open("1");
  // Fill the pseudo-terminal until it takes no more, also once the kernel
  // has moved what it could to the unit's side.
  const std::string block(512, 'z');
  pollfd room{fd, POLLOUT, 0};
  do {
    while (::write(fd, block.data(), block.size()) > 0) {
    }
  } while (::poll(&room, 1, 200) > 0);
  ::close(fd);
  // The next line waits for room; a Ctrl-Break during that wait lets the
  // operator out.
  real->onCall = [&](const std::string& call) {
    if (call == "waitWritable") breakKey.pending = true;
  };
  ASSERT_TRUE(isBreakStop(stopRaisedBy([&] { direct.writeLine("F=2ABB4D86"); })));

  const Clock::time_point start = Clock::now();
  direct.close();
  const double seconds = secondsSince(start);
  std::printf("close with a full, unread line: %.3f s\n", seconds);
  EXPECT_FALSE(direct.isOpen());
  EXPECT_LT(seconds, 10.0);
}

// A kernel output queue of 4096 bytes that the line empties only when the
// test says so. Writes take what room is left; the port counts as writable,
// as the line discipline reports it, only below 256 queued bytes.
class KernelQueue final : public test::RecordingPlatform {
 public:
  static constexpr int kCapacity = 4096;
  int queued = 0;

  long writeSome(int, const void* data, std::size_t size) override {
    record("writeSome");
    const auto taken = std::min<std::size_t>(size, static_cast<std::size_t>(kCapacity - queued));
    if (taken == 0) return -EAGAIN;
    written.append(static_cast<const char*>(data), taken);
    queued += static_cast<int>(taken);
    return static_cast<long>(taken);
  }
  int waitWritable(int, int) override {
    record("waitWritable");
    return queued < 256 ? 1 : 0;
  }
  int outputQueued(int) override { return queued; }
};

// Six bytes of room left: a line that took them and then waited would leave
// "F=2ABB" on the wire when the break ends the program.
TEST_F(SerialFault, BreakWhileTheQueueIsFullSendsNothingOfTheLine) {
  auto kernel = std::make_shared<KernelQueue>();
  SerialLink link(ports_.table(), breakKey.check(), kernel);
  link.open("1");
  kernel->queued = KernelQueue::kCapacity - 6;
  // The break arrives while the line waits for room.
  kernel->onCall = [&](const std::string& call) {
    if (call == "waitWritable") breakKey.pending = true;
  };
  ASSERT_TRUE(isBreakStop(stopRaisedBy([&] { link.writeLine("F=2ABB4D86"); })));
  EXPECT_EQ(kernel->written, "");
  kernel->onCall = nullptr;

  kernel->queued = 255;  // the line has taken most of it
  link.writeLine("F=00000001");
  EXPECT_EQ(kernel->written, "F=00000001\r");
  kernel->queued = 0;
  link.close();
}

// A port that takes the first five bytes and then nothing, ever: its queue
// full and never emptying, as with flow control held or a hung adapter.
class TakesFiveThenNothing final : public test::RecordingPlatform {
 public:
  long writeSome(int, const void* data, std::size_t size) override {
    record("writeSome");
    if (!written.empty()) return -EAGAIN;
    const std::size_t taken = std::min<std::size_t>(size, 5);
    written.append(static_cast<const char*>(data), taken);
    return static_cast<long>(taken);
  }
  int waitWritable(int, int timeoutMs) override {
    record("waitWritable");
    if (written.empty()) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return 0;
  }
  int outputQueued(int) override { return static_cast<int>(written.size()); }
};

// Under a stall limit a send that the port stops taking ends in bounded time
// with a stop naming the device, and its half is thrown away at close
// instead of going out into whatever the unit gets next.
TEST_F(SerialFault, StalledSendStopsAndItsHalfIsDiscarded) {
  auto stuck = std::make_shared<TakesFiveThenNothing>();
  SerialLink link(ports_.table(), breakKey.check(), stuck);
  link.open("1");
  link.setStallLimit(std::chrono::milliseconds(200));
  const Clock::time_point start = Clock::now();
  const std::optional<FatalStop> stop = stopRaisedBy([&] { link.writeLine("F=2ABB4D86"); });
  const double seconds = secondsSince(start);
  ASSERT_TRUE(stop);
  EXPECT_EQ(*stop, ErrorCode::kDeviceUnavailable);
  EXPECT_TRUE(
      stop->detail().ends_with("/ttyS0: took no byte for 200 ms (output stuck: flow "
                               "control, or an adapter that hangs)"))
      << stop->detail();
  EXPECT_GE(seconds, 0.2);
  EXPECT_LT(seconds, 10.0);
  EXPECT_GT(breakKey.checks, 1) << "the wait looks for a break on each pass";
  EXPECT_EQ(stuck->written, "F=2AB");

  stuck->calls.clear();
  link.close();
  EXPECT_FALSE(link.isOpen());
  const int discarded = stuck->indexOf("discardOutput");
  EXPECT_GE(discarded, 0);
  EXPECT_LT(discarded, stuck->indexOf("closeDevice"));
  EXPECT_EQ(stuck->indexOf("setAttributesAfterDrain"), -1) << "TCSADRAIN would wait";
  EXPECT_EQ(stuck->openDescriptors, 0);
}

// A port with no room whose queue still shrinks is taking bytes: however
// long the wait for room lasts, it is no stall. One whose queue stands still
// is, with the stop the limit was set with; a break during the wait still
// ends it at once, and what the port holds then is left to close's drain.
class NoRoomForAWhile final : public test::RecordingPlatform {
 public:
  int roomAfterWaits = 0;  // waitWritable reports room after this many waits
  bool shrinking = true;   // the queue shrinks on each wait
  int queued = 400;
  int waitWritable(int, int timeoutMs) override {
    record("waitWritable");
    if (waits_ >= roomAfterWaits) return 1;
    ++waits_;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    if (shrinking) queued -= 10;
    return 0;
  }
  int outputQueued(int) override {
    record("outputQueued");
    return queued;
  }
  long writeSome(int, const void* data, std::size_t size) override {
    record("writeSome");
    written.append(static_cast<const char*>(data), size);
    return static_cast<long>(size);
  }

 private:
  int waits_ = 0;
};

TEST_F(SerialFault, AStallIsAQueueThatStandsStillNotAWaitThatLasts) {
  const auto draining = std::make_shared<NoRoomForAWhile>();
  draining->roomAfterWaits = 12;  // 600 ms without room, three times the limit
  SerialLink link(ports_.table(), breakKey.check(), draining);
  link.open("1");
  link.setStallLimit(std::chrono::milliseconds(200), ErrorCode::kDeviceTimeout);
  link.writeLine("F=2ABB4D86");
  EXPECT_EQ(draining->written, "F=2ABB4D86\r");
  draining->queued = 0;
  link.close();

  const auto standing = std::make_shared<NoRoomForAWhile>();
  standing->roomAfterWaits = 1000;
  standing->shrinking = false;
  SerialLink stuck(ports_.table(), breakKey.check(), standing);
  stuck.open("1");
  stuck.setStallLimit(std::chrono::milliseconds(200), ErrorCode::kDeviceTimeout);
  const Clock::time_point start = Clock::now();
  const std::optional<FatalStop> stop = stopRaisedBy([&] { stuck.writeLine("F=2ABB4D86"); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(*stop, ErrorCode::kDeviceTimeout);
  EXPECT_NE(stop->detail().find("took no byte for 200 ms"), std::string::npos) << stop->detail();
  EXPECT_GE(secondsSince(start), 0.2);
  EXPECT_EQ(standing->written, "");
  stuck.close();
  EXPECT_GE(standing->indexOf("discardOutput"), 0);

  // The break, before the limit.
  const auto held = std::make_shared<NoRoomForAWhile>();
  held->roomAfterWaits = 1000;
  held->shrinking = false;
  SerialLink broken(ports_.table(), breakKey.check(), held);
  broken.open("1");
  broken.setStallLimit(std::chrono::milliseconds(2000), ErrorCode::kDeviceTimeout);
  breakKey.pressedAtCheck = breakKey.checks + 3;
  const Clock::time_point pressed = Clock::now();
  EXPECT_TRUE(isBreakStop(stopRaisedBy([&] { broken.writeLine("F=2ABB4D86"); })));
  EXPECT_LT(secondsSince(pressed), 2.0);
  held->queued = 0;
  held->calls.clear();
  broken.close();
  EXPECT_EQ(held->indexOf("discardOutput"), -1) << "a break is no stall: close drains";
}

// Without a stall limit (the full-screen program) the same port is waited
// for until a break: the operator decides.
TEST_F(SerialFault, WithoutAStallLimitTheWaitLastsUntilABreak) {
  auto stuck = std::make_shared<TakesFiveThenNothing>();
  SerialLink link(ports_.table(), breakKey.check(), stuck);
  link.open("1");
  breakKey.pressedAtCheck = breakKey.checks + 30;  // 30 waits of 50 ms: past any 1 s limit
  ASSERT_TRUE(isBreakStop(stopRaisedBy([&] { link.writeLine("F=2ABB4D86"); })));
  link.close();
}

// waitSent: the queue polled until empty, then the driver's own wait; a
// queue that stops shrinking is a stall, a signal ends the driver's wait.
TEST_F(SerialFault, WaitSentWaitsForTheQueueThenTheDriver) {
  serial.open("1");
  serial.setStallLimit(std::chrono::milliseconds(200));
  serial.writeLine("F=2ABB4D86");
  platform->calls.clear();
  platform->queueAnswers = {11, 6, 0};
  serial.waitSent();
  const std::vector<std::string> order = {"outputQueued", "outputQueued", "outputQueued",
                                          "waitSent"};
  EXPECT_EQ(platform->calls, order);

  serial.writeLine("F=2ABB4D86");
  platform->queueAnswers = {11, 11};  // never shrinks
  const std::optional<FatalStop> stall = stopRaisedBy([&] { serial.waitSent(); });
  ASSERT_TRUE(stall);
  EXPECT_EQ(*stall, ErrorCode::kDeviceUnavailable);
  EXPECT_NE(stall->detail().find("took no byte for 200 ms"), std::string::npos) << stall->detail();
  platform->queueAnswers = {0};
  platform->calls.clear();
  serial.close();
  EXPECT_GE(platform->indexOf("discardOutput"), 0);
}

TEST_F(SerialFault, ASignalEndsTheDriversWaitForTheLastByte) {
  serial.open("1");
  serial.writeLine("F=2ABB4D86");
  platform->queueAnswers = {0};
  platform->failures["waitSent"] = EINTR;  // as tcdrain answers a handled signal
  platform->onCall = [&](const std::string& call) {
    if (call == "waitSent" && platform->countOf("waitSent") == 3) breakKey.pending = true;
  };
  ASSERT_TRUE(isBreakStop(stopRaisedBy([&] { serial.waitSent(); })));
  EXPECT_EQ(platform->countOf("waitSent"), 3) << "a wait that a signal ended is taken up again";
  platform->failures.clear();
  platform->onCall = nullptr;
  serial.close();
}

TEST_F(SerialFault, CloseWaitsForQueuedBytesCheckingForABreakOnEachPass) {
  serial.open("1");
  serial.writeLine("F=2ABB4D86");
  platform->queueAnswers = {33, 22, 11, 0};
  const int checksBefore = breakKey.checks;
  serial.close();
  EXPECT_EQ(platform->countOf("outputQueued"), 4);
  EXPECT_EQ(breakKey.checks - checksBefore, 3);
  EXPECT_EQ(platform->indexOf("discardOutput"), -1) << "unsent output is never thrown away";
  EXPECT_GE(platform->indexOf("setAttributesAfterDrain"), 0);
}

// The pause for the last byte is made only while it may still be leaving:
// right after a write, or when the queue had bytes at close; not after an
// older write with nothing queued, and not when nothing was sent.
TEST_F(SerialFault, ClosePausesForTheLastByteOnlyWhileItMayBeLeaving) {
  struct Case {
    const char* name;
    bool write;
    int millisecondsBeforeClose;
    std::vector<int> queueAtClose;
    bool pause;
  };
  const Case cases[] = {
      {"right after a write", true, 0, {0}, true},
      {"a write long ago, nothing queued", true, 60, {0}, false},
      {"a write long ago, bytes still queued", true, 60, {11, 0}, true},
      {"nothing sent", false, 0, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serial.open("1");
    if (c.write) serial.writeLine("F=2ABB4D86");
    std::this_thread::sleep_for(std::chrono::milliseconds(c.millisecondsBeforeClose));
    platform->queueAnswers = c.queueAtClose;
    platform->calls.clear();
    serial.close();
    EXPECT_EQ(platform->countOf("pause"), c.pause ? 1 : 0);
    if (c.pause) {
      EXPECT_LT(platform->indexOf("pause"), platform->indexOf("deassertDtr"));
    }
    unit.readAvailable(10);
  }
}

TEST_F(SerialFault, StuckDeviceCannotHangClose) {
  serial.open("1");
  serial.writeLine("F=2ABB4D86");
  platform->queueAnswers = {480};  // never drains
  const Clock::time_point start = Clock::now();
  serial.close();
  const double seconds = secondsSince(start);
  std::printf("close with 480 bytes stuck: %.3f s (bound 0.5 s + 0.25 s)\n", seconds);
  EXPECT_FALSE(serial.isOpen());
  EXPECT_LT(seconds, 10.0);
  EXPECT_GE(seconds, 0.5) << "the queued bytes had their time on the line";
  EXPECT_EQ(platform->indexOf("setAttributesAfterDrain"), -1) << "TCSADRAIN could block";
  EXPECT_GE(platform->indexOf("setAttributesNow"), 0);
  EXPECT_EQ(platform->openDescriptors, 0);
}

TEST_F(SerialFault, BreakDuringOpenReleasesThePort) {
  breakKey.pending = true;
  ASSERT_TRUE(isBreakStop(stopRaisedBy([&] { serial.open("1"); })));
  EXPECT_FALSE(serial.isOpen());
  EXPECT_EQ(platform->openDescriptors, 0);
  EXPECT_GE(platform->indexOf("deassertDtr"), 0);
  serial.open("1");
  EXPECT_TRUE(serial.isOpen());
}

TEST_F(SerialFault, BreakBeforeASendSendsNoByteOfTheLine) {
  serial.open("1");
  breakKey.pending = true;
  ASSERT_TRUE(isBreakStop(stopRaisedBy([&] { serial.writeLine("F=2ABB4D86"); })));
  EXPECT_EQ(unit.readAvailable(), "");
  EXPECT_EQ(platform->countOf("writeSome"), 0);
  serial.writeLine("F=00000001");  // the break was taken; the link still works
  EXPECT_EQ(unit.readAvailable(), "F=00000001\r");
}

TEST_F(SerialFault, BreakWhileCloseWaitsLeavesTheLinkForTheStopsOwnClose) {
  serial.open("1");
  serial.writeLine("F=2ABB4D86");
  platform->queueAnswers = {11, 11, 0};
  breakKey.pending = true;
  ASSERT_TRUE(isBreakStop(stopRaisedBy([&] { serial.close(); })));
  EXPECT_TRUE(serial.isOpen()) << "queued bytes still awaited";
  serial.close();
  EXPECT_FALSE(serial.isOpen());
  EXPECT_EQ(platform->indexOf("discardOutput"), -1);
  EXPECT_EQ(unit.readAvailable(), "F=2ABB4D86\r");
}

TEST_F(SerialFault, WriteRetriesInterruptedAndShortWrites) {
  // A platform whose writes take at most three bytes and are interrupted
  // every other time.
  class Choppy final : public test::RecordingPlatform {
   public:
    long writeSome(int fd, const void* data, std::size_t size) override {
      if (++calls_ % 2 == 1) return -EINTR;
      return RecordingPlatform::writeSome(fd, data, std::min<std::size_t>(size, 3));
    }

   private:
    int calls_ = 0;
  };
  auto choppy = std::make_shared<Choppy>();
  SerialLink link(ports_.table(), breakKey.check(), choppy);
  link.open("1");
  link.writeLine("F=2ABB4D86");
  link.close();
  EXPECT_EQ(unit.readAvailable(), "F=2ABB4D86\r");
}

}  // namespace
}  // namespace kova
