#pragma once

// The unit as the trim screen speaks with it: every exchange of the screen
// goes through this one object, so what it sends and what the unit answers
// can be seen in one place. The real one is a 10 MHz binary unit on the
// serial link; tests use a fake.

#include <cstdint>
#include <optional>
#include <string>

namespace kova {

// What a store in EEPROM came to.
struct StoreResult {
  bool confirmed = false;                // the unit was seen to take the store frame
  std::optional<std::int32_t> readBack;  // the offset it read back last, if it did
  std::string text;                      // one line: what was confirmed, or what was not
};

class TrimUnit {
 public:
  virtual ~TrimUnit() = default;

  // Opens the port. Nothing when it is open; otherwise why not, with the
  // hints for the port, as lines.
  virtual std::optional<std::string> open() = 0;
  // The offset the unit holds (2D); nothing when no good answer came.
  virtual std::optional<std::int32_t> readOffset() = 0;
  // `offset` set in RAM (2E), then read back once the unit has acted on it:
  // the offset read back, or nothing when no good answer came.
  virtual std::optional<std::int32_t> setOffset(std::int32_t offset) = 0;
  // `offset` stored in EEPROM, with the confirmation that the unit took it;
  // `held` is what the unit read back last, when that is known.
  virtual StoreResult storeOffset(std::int32_t offset, std::optional<std::int32_t> held) = 0;
  // Why the last read or set gave nothing, as one line.
  virtual std::string failure() const = 0;
  // The port as the screen names it ("COM1", "ttyUSB0"), once open() was called.
  virtual std::string portName() const = 0;
};

}  // namespace kova
