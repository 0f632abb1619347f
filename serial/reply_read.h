#pragma once

// Reading what the unit answers to a command. Bounded in bytes and in time,
// so no answer, an endless one or garbage can hold the program or make it grow.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "serial/serial_platform.h"

namespace kova {

enum class ReplyEnd {
  kComplete,  // the bytes read make a whole reply
  kTimedOut,  // the time limit passed first
  kFull,      // the byte limit was reached first
};

struct Reply {
  std::string bytes;  // what arrived, `limit` bytes at most
  ReplyEnd end = ReplyEnd::kTimedOut;
};

// Takes arriving bytes until `complete` holds for all of them, `limit` bytes
// have arrived, or `timeLimit` has passed; `checkBreak` is called on each pass
// of the wait. Bytes past the one that completes the reply, or past the
// limit, stay unread. A device that went away is a fatal stop, "Device
// unavailable", whose detail names `device`.
Reply readReply(SerialPlatform& platform, int fd, std::size_t limit,
                std::chrono::milliseconds timeLimit,
                const std::function<bool(std::string_view)>& complete,
                const std::function<void()>& checkBreak, std::string_view device = {});

}  // namespace kova
