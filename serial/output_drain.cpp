#include "serial/output_drain.h"

#include <thread>

namespace kova {
namespace {

constexpr std::chrono::milliseconds kDrainPoll{5};

}  // namespace

bool drainOutput(SerialPlatform& platform, int fd, const std::function<void()>& checkBreak) {
  using Clock = std::chrono::steady_clock;
  // A negative answer is a device that can no longer tell (EIO after a
  // hang-up): there is nothing left to wait for.
  const int queued = platform.outputQueued(fd);
  if (queued <= 0) return true;
  const auto lineTime = std::chrono::milliseconds(1000LL * queued / kLineBytesPerSecond);
  const Clock::time_point deadline = Clock::now() + lineTime + kDrainMargin;
  for (;;) {
    checkBreak();
    std::this_thread::sleep_for(kDrainPoll);
    if (platform.outputQueued(fd) <= 0) return true;
    if (Clock::now() >= deadline) return false;
  }
}

}  // namespace kova
