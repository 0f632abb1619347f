#include "serial/output_drain.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "stop/fatal_stop.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kDrainPoll{5};
// The pace of drainSent's polls: the line time of what is queued, within these.
constexpr std::chrono::microseconds kShortestPoll{500};
constexpr std::chrono::microseconds kLongestPoll{50000};

std::chrono::microseconds lineTimeOf(int bytes) {
  return std::chrono::microseconds(1000000LL * bytes / kLineBytesPerSecond);
}

}  // namespace

Drain drainOutput(SerialPlatform& platform, int fd, const std::function<void()>& checkBreak) {
  // A negative answer is a device that can no longer tell (EIO after a
  // hang-up): there is nothing left to wait for.
  const int queued = platform.outputQueued(fd);
  if (queued <= 0) return Drain::kWasEmpty;
  const auto lineTime = std::chrono::milliseconds(1000LL * queued / kLineBytesPerSecond);
  const Clock::time_point deadline = Clock::now() + lineTime + kDrainMargin;
  for (;;) {
    checkBreak();
    std::this_thread::sleep_for(kDrainPoll);
    if (platform.outputQueued(fd) <= 0) return Drain::kDrained;
    if (Clock::now() >= deadline) return Drain::kGaveUp;
  }
}

void drainSent(SerialPlatform& platform, int fd, const std::function<void()>& checkBreak,
               const SendWatch& watch) {
  // tcdrain alone would wait for ever on a port that never empties, and
  // only a signal could end it: the queue is waited out here, bounded.
  int last = platform.outputQueued(fd);
  Clock::time_point lastTaken = Clock::now();
  while (last > 0) {
    checkBreak();
    std::this_thread::sleep_for(std::clamp(lineTimeOf(last), kShortestPoll, kLongestPoll));
    const int queued = platform.outputQueued(fd);
    if (queued < last) lastTaken = Clock::now();
    last = queued;
    if (last > 0 && watch.stallLimit && Clock::now() - lastTaken >= *watch.stallLimit) {
      stallStop(watch.device, *watch.stallLimit, watch.stallCode);
    }
  }
  // What the driver still holds (a UART's FIFO and shift register, an
  // adapter's buffer) is a few bytes, which its own wait is bounded by.
  for (;;) {
    const int rc = platform.waitSent(fd);
    if (rc != -EINTR) {
      // A device without the wait (ENOTTY, EINVAL) has nothing it can tell.
      if (rc < 0 && rc != -ENOTTY && rc != -EINVAL) {
        fatalStop(ErrorCode::kDeviceUnavailable,
                  StopDetail{std::string(watch.device) + ": " + systemReason(-rc)});
      }
      return;
    }
    checkBreak();
  }
}

}  // namespace kova
