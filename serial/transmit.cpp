#include "serial/transmit.h"

#include <cerrno>
#include <optional>
#include <string>

#include "stop/fatal_stop.h"
#include "stop/write_all.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoomWaitMs = 50;

// EIO, ENXIO, ENODEV: the device went away (a pseudo-terminal whose other
// end closed answers EIO). Stopping beats showing it as sent.
[[noreturn]] void goneStop(std::string_view device, long refusal) {
  fatalStop(ErrorCode::kDeviceUnavailable,
            StopDetail{std::string(device) + ": " + systemReason(static_cast<int>(-refusal))});
}

}  // namespace

void stallStop(std::string_view device, std::chrono::milliseconds limit, ErrorCode code) {
  const long long seconds = limit.count() / 1000;
  const std::string span = seconds * 1000 == limit.count() ? std::to_string(seconds) + " s"
                                                           : std::to_string(limit.count()) + " ms";
  fatalStop(code, StopDetail{std::string(device) + ": took no byte for " + span +
                             " (output stuck: flow control, or an adapter that hangs)"});
}

void sendAll(SerialPlatform& platform, int fd, std::string_view bytes,
             const std::function<void()>& checkBreak, const SendWatch& watch) {
  Clock::time_point lastTaken = Clock::now();
  // A port whose queue shrinks is taking bytes, even while it has no room.
  // The queue is looked at only once a wait has begun.
  std::optional<int> queued;
  const auto checkStall = [&] {
    if (!watch.stallLimit) return;
    const int now = platform.outputQueued(fd);
    if (queued && now < *queued) lastTaken = Clock::now();
    queued = now;
    if (Clock::now() - lastTaken >= *watch.stallLimit) {
      stallStop(watch.device, *watch.stallLimit, watch.stallCode);
    }
  };
  const auto waitForRoom = [&] {
    for (;;) {
      const int rc = platform.waitWritable(fd, kRoomWaitMs);
      if (rc > 0) return;
      if (rc < 0) goneStop(watch.device, rc);
      checkBreak();
      checkStall();
    }
  };
  // Room first, then the bytes: a break during this wait leaves the whole
  // line unsent instead of its head on the wire, where it would run into the
  // next command the unit gets.
  if (platform.waitWritable(fd, 0) == 0) waitForRoom();
  // Through the platform, so that tests can record and refuse the writes.
  const auto writeSome = [&](const char* data, std::size_t size) {
    const long taken = platform.writeSome(fd, data, size);
    if (taken > 0) {
      lastTaken = Clock::now();
      if (queued) *queued += static_cast<int>(taken);
    }
    return taken;
  };
  writeAll(bytes, writeSome, [&](long refusal) {
    if (refusal != 0 && refusal != -EAGAIN) goneStop(watch.device, refusal);
    // The queue is full. A port that reports room and still refuses counts
    // towards the stall as one that reports none.
    checkStall();
    waitForRoom();
    return true;
  });
}

}  // namespace kova
