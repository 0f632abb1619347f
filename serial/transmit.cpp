#include "serial/transmit.h"

#include <cerrno>

#include "stop/fatal_stop.h"
#include "stop/write_all.h"

namespace kova {
namespace {

constexpr int kRoomWaitMs = 50;

void waitForRoom(SerialPlatform& platform, int fd, const std::function<void()>& checkBreak) {
  for (;;) {
    const int rc = platform.waitWritable(fd, kRoomWaitMs);
    if (rc > 0) return;
    if (rc < 0) fatalStop(ErrorCode::kDeviceUnavailable);
    checkBreak();
  }
}

}  // namespace

void sendAll(SerialPlatform& platform, int fd, std::string_view bytes,
             const std::function<void()>& checkBreak) {
  // Room first, then the bytes: a break during this wait leaves the whole
  // line unsent instead of its head on the wire, where it would run into the
  // next command the unit gets.
  if (platform.waitWritable(fd, 0) == 0) waitForRoom(platform, fd, checkBreak);
  // Through the platform, so that tests can record and refuse the writes.
  const auto writeSome = [&](const char* data, std::size_t size) {
    return platform.writeSome(fd, data, size);
  };
  writeAll(bytes, writeSome, [&](long refusal) {
    if (refusal == 0 || refusal == -EAGAIN) {  // the queue is full
      waitForRoom(platform, fd, checkBreak);
      return true;
    }
    // EIO, ENXIO, ENODEV: the device went away (a pseudo-terminal whose
    // other end closed answers EIO). Stopping beats showing it as sent.
    fatalStop(ErrorCode::kDeviceUnavailable);
  });
}

}  // namespace kova
