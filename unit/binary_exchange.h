#pragma once

// Asking a 10 MHz binary unit for its offset and setting it, on an open
// link, and the messages for a reply that is no good.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serial/reply_read.h"
#include "serial/serial_link.h"
#include "stop/fatal_stop.h"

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
// one line: nothing came from `port`, it was too long, or what is wrong
// with it.
std::string offsetFailureMessage(const OffsetReading& reading, std::chrono::milliseconds timeLimit,
                                 std::string_view port);

// One offset frame sent (2E or 2C) and the read that followed it.
struct OffsetStep {
  std::uint8_t command = 0;
  std::int32_t offset = 0;
  OffsetReading readBack;

  bool readBackMatches() const { return readBack.offset == offset; }
};

// Sends 2E with `offset` (sendOffset) and reads it back.
OffsetStep setOffset(SerialLink& link, std::int32_t offset, std::chrono::milliseconds timeLimit);

// How a confirmed store ended.
enum class StoreEnd {
  kConfirmed,      // the unit went from another value to the stored one on the 2C
  kHeldNotRead,    // what the unit holds could not be read: nothing sent
  kNoReadBack,     // the last frame went out and its read-back did not come
  kSetNotTaken,    // the neighbouring value's 2E did not change the unit: no 2C sent
  kStoreNotTaken,  // the 2C did not change the unit to the stored value
  kLinkStopped,    // the link stopped (`stop`) with the last frame sent or on its way
};

struct StoreConfirmation {
  std::int32_t value = 0;              // the offset to store
  OffsetReading held;                  // the read before, when it was made here
  std::optional<std::int32_t> before;  // what the unit held before the first frame
  std::vector<OffsetStep> steps;       // every frame sent, in order, with its read-back
  StoreEnd end = StoreEnd::kHeldNotRead;
  std::optional<FatalStop> stop;  // for kLinkStopped
};

// Stores `value` in the unit's EEPROM (2C) so that the unit is seen to take
// the store frame: the protocol cannot read the EEPROM, but a unit that
// reads back `value` after the 2C, having held another value just before
// it, acted on that frame. `held` is what the unit holds, when the caller
// has just read it; otherwise it is read here first, and nothing is sent if
// that fails. When the unit already holds `value`, the neighbouring value
// (value + 1, or value - 1 at the top of the range) is set in RAM first (2E)
// and read back. If a 2C after that is not taken, `value` is set again with
// 2E, so that the unit is left as it was. Nothing is written anywhere: what
// went out and what came back is the result.
StoreConfirmation storeConfirmed(SerialLink& link, std::int32_t value,
                                 std::optional<std::int32_t> held,
                                 std::chrono::milliseconds timeLimit);

// "offset 6 (2E 09 00 27 00 00 00 06 06)": a step's frame as messages name it.
std::string stepFrameText(const OffsetStep& step);

// Why `store` is not confirmed, as one line naming `port`, every frame sent
// and what was read back; "" when it is. For kLinkStopped the stop's own
// message goes before it.
std::string storeFailureMessage(const StoreConfirmation& store, std::chrono::milliseconds timeLimit,
                                std::string_view port);

// After the link stopped with `step`'s frame sent or on its way, before its
// read-back: that the unit may or may not have taken it, as one line.
std::string linkStoppedMessage(const OffsetStep& step, std::string_view port);

// After a 2E that `step` sent: why the set is not confirmed, as one line
// naming `port`; "" when the unit reads back the value sent.
std::string setFailureMessage(const OffsetStep& step, std::chrono::milliseconds timeLimit,
                              std::string_view port);

// "2 s", "0.3 s".
std::string secondsText(std::chrono::milliseconds time);

}  // namespace kova
