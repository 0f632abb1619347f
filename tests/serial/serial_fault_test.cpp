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
  direct.open("1");
  // Fill the pseudo-terminal until it takes no more, also once the kernel
  // has moved what it could to the unit's side.
  const std::string block(512, 'z');
  const int fd = ::open(unit.slavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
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
