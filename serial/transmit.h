#pragma once

// Handing bytes to the port's kernel output queue.

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "serial/serial_platform.h"
#include "stop/error_code.h"

namespace kova {

// How long a port may take no byte before the program gives up on it.
inline constexpr std::chrono::milliseconds kPortStallLimit{2000};

// What a send knows of the port beyond its descriptor.
struct SendWatch {
  std::string_view device;  // named in the stops' detail
  // The port taking no byte for this long is a stop; none: wait for ever.
  std::optional<std::chrono::milliseconds> stallLimit;
  ErrorCode stallCode = ErrorCode::kDeviceUnavailable;  // the stop it is
};

// Gives every byte of `bytes` to the port, in order, without waiting for the
// line: short writes continue where they stopped, EINTR is retried, and a
// full output queue is waited out (calling `checkBreak` on each pass of that
// wait, so a port that never takes a byte can still be left with Ctrl-Break).
// The first byte waits until the port reports room, which the line
// discipline does only below 256 queued bytes: a command then goes into the
// driver's buffer (kilobytes) in one write, and a break while the queue is
// full sends none of it.
// A write refused because the device went away is a fatal stop,
// "Device unavailable"; a port that takes no byte for the watch's stall
// limit (no write taken, and its output queue not shrinking) is the watch's
// stall stop. No byte is ever dropped silently.
void sendAll(SerialPlatform& platform, int fd, std::string_view bytes,
             const std::function<void()>& checkBreak, const SendWatch& watch = {});

// The stop `code` for a port that took no byte for `limit`.
[[noreturn]] void stallStop(std::string_view device, std::chrono::milliseconds limit,
                            ErrorCode code = ErrorCode::kDeviceUnavailable);

}  // namespace kova
