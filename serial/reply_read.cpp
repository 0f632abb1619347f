#include "serial/reply_read.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "stop/fatal_stop.h"

namespace kova {
namespace {

// The longest wait between two break checks when no signal wakes the poll.
constexpr std::chrono::milliseconds kWaitSlice{50};

// One byte per read, so a reply ends exactly at the byte that completes it
// and the limit is never passed; a reply is tens of bytes.
enum class Take { kByte, kNothing };

[[noreturn]] void goneStop(std::string_view device, std::string_view reason) {
  fatalStop(ErrorCode::kDeviceUnavailable,
            StopDetail{std::string(device) + ": " + std::string(reason)});
}

Take takeByte(SerialPlatform& platform, int fd, std::string& bytes, std::string_view device) {
  for (;;) {
    char byte = 0;
    const long got = platform.readSome(fd, &byte, 1);
    if (got == 1) {
      bytes.push_back(byte);
      return Take::kByte;
    }
    if (got == -EINTR) continue;
    // A tty without VMIN answers 0 when nothing is waiting, others EAGAIN.
    if (got == 0 || got == -EAGAIN) return Take::kNothing;
    goneStop(device, systemReason(static_cast<int>(-got)));  // EIO, ENXIO, ENODEV: it went away
  }
}

}  // namespace

Reply readReply(SerialPlatform& platform, int fd, std::size_t limit,
                std::chrono::milliseconds timeLimit,
                const std::function<bool(std::string_view)>& complete,
                const std::function<void()>& checkBreak, std::string_view device) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeLimit;
  Reply reply;
  reply.bytes.reserve(limit);
  bool readable = false;  // the last wait said bytes were waiting
  for (;;) {
    checkBreak();
    std::size_t taken = 0;
    while (reply.bytes.size() < limit &&
           takeByte(platform, fd, reply.bytes, device) == Take::kByte) {
      ++taken;
      if (complete(reply.bytes)) {
        reply.end = ReplyEnd::kComplete;
        return reply;
      }
    }
    if (reply.bytes.size() >= limit) {
      reply.end = ReplyEnd::kFull;
      return reply;
    }
    // Readable yet empty is a device that hung up; waiting again would spin.
    if (readable && taken == 0) goneStop(device, "hung up");
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return reply;  // timed out
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    const int rc = platform.waitReadable(fd, static_cast<int>(std::min(left, kWaitSlice).count()));
    if (rc < 0) goneStop(device, rc == -EIO ? "hung up" : systemReason(-rc));
    readable = rc > 0;
  }
}

}  // namespace kova
