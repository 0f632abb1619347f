#pragma once

// Asking a 10 MHz binary unit for its offset and setting it, on an open
// link, and the messages for a reply that is no good.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "serial/reply_read.h"
#include "serial/serial_link.h"

namespace kova {

struct OffsetReading {
  Reply reply;                         // what arrived, up to the frame's last byte
  std::optional<std::int32_t> offset;  // the offset of the first whole 2D frame in it
};

// Throws away what is waiting, sends 2D 04 00 29 and reads until a whole
// reply frame has arrived, SerialLink::kReplyLimit bytes at most, within
// `timeLimit`. Bytes before the frame are passed over.
OffsetReading readOffset(SerialLink& link, std::chrono::milliseconds timeLimit);

// Sends `command` (2E or 2C) with `offset`; the unit answers nothing. Then
// waits kSettleTime, so that the unit has acted on it before it is asked.
void sendOffset(SerialLink& link, std::uint8_t command, std::int32_t offset);

inline constexpr std::chrono::milliseconds kSettleTime{100};

// Why `reading` holds no offset, with what arrived shown as hex bytes, as
// one line: nothing came, it was too long, or what is wrong with it.
std::string offsetFailureMessage(const OffsetReading& reading, std::chrono::milliseconds timeLimit);

// "2 s", "0.3 s".
std::string secondsText(std::chrono::milliseconds time);

}  // namespace kova
