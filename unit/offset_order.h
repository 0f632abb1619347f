#pragma once

// What a one-shot mode asks of a 10 MHz binary unit's offset, carried out on
// an open link in one call: read it (2D), set a value in RAM (2E) and read
// it back, or store one in EEPROM (2C) so that the unit is seen to take it.
// The outcome is the offset confirmed, or the lines that say why not.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "serial/serial_link.h"
#include "stop/fatal_stop.h"

namespace kova {

struct OffsetOrder {
  enum class Kind {
    kRead,   // what the unit holds
    kSet,    // `value` in RAM
    kStore,  // `value` in EEPROM, or with no value what the unit holds
  };
  Kind kind = Kind::kRead;
  std::optional<std::int32_t> value;
  // For kStore: what the unit holds, when the caller has just read it.
  std::optional<std::int32_t> held;
};

struct OffsetOutcome {
  std::optional<std::int32_t> offset;  // what the unit reads back, confirmed
  std::optional<FatalStop> stop;       // the link stopped with a frame sent or on its way
  std::string failure;                 // when there is no offset: why, one line naming `port`
};

// Carries `order` out within `timeLimit` for each answer; `port` is how the
// messages name the port. A stop before any frame that changes the unit has
// gone (the read of kRead, say) is thrown, as is a break.
OffsetOutcome carryOut(SerialLink& link, const OffsetOrder& order, std::string_view port,
                       std::chrono::milliseconds timeLimit);

}  // namespace kova
