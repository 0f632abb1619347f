/*
 * Carries out one order by handing it to a helper for reading, setting or storing, and folds what
 * the link reports into a single outcome: a confirmed offset, or a failure text with the stop, if
 * there was one. A store without a value runs two helpers in turn, the read supplying what is
 * stored.
 */
#include "unit/offset_order.h"

#include "unit/binary_exchange.h"
#include "unit/binary_frame.h"

namespace kova {
namespace {

// A stop is not caught here: a read changes nothing in the unit, so the caller gets it as thrown.
OffsetOutcome readHeld(SerialLink& link, std::string_view port,
                       std::chrono::milliseconds timeLimit) {
  const OffsetReading reading = readOffset(link, timeLimit);
  OffsetOutcome outcome{reading.offset, std::nullopt, {}};
  if (!reading.offset) outcome.failure = offsetFailureMessage(reading, timeLimit, port);
  return outcome;
}

OffsetOutcome setValue(SerialLink& link, std::int32_t value, std::string_view port,
                       std::chrono::milliseconds timeLimit) {
  try {
    const OffsetStep set = setOffset(link, value, timeLimit);
    // Success rests on the value read back, not on the frame having been sent.
    if (set.readBackMatches()) return OffsetOutcome{set.offset, std::nullopt, {}};
    return OffsetOutcome{std::nullopt, std::nullopt, setFailureMessage(set, timeLimit, port)};
  } catch (const FatalStop& stop) {
    // A break goes on to the caller. Any other stop becomes part of the outcome, because the set
    // frame may already have reached the unit.
    if (stop.isBreak()) throw;
    return OffsetOutcome{std::nullopt, stop,
                         linkStoppedMessage(OffsetStep{kSetOffsetCommand, value, {}}, port)};
  }
}

OffsetOutcome storeValue(SerialLink& link, std::int32_t value, std::optional<std::int32_t> held,
                         std::string_view port, std::chrono::milliseconds timeLimit) {
  const StoreConfirmation store = storeConfirmed(link, value, held, timeLimit);
  if (store.end == StoreEnd::kConfirmed) return OffsetOutcome{store.value, std::nullopt, {}};
  return OffsetOutcome{std::nullopt, store.stop, storeFailureMessage(store, timeLimit, port)};
}

}  // namespace

OffsetOutcome carryOut(SerialLink& link, const OffsetOrder& order, std::string_view port,
                       std::chrono::milliseconds timeLimit) {
  switch (order.kind) {
    case OffsetOrder::Kind::kRead:
      return readHeld(link, port, timeLimit);
    case OffsetOrder::Kind::kSet:
      // A kSet order must carry a value; it is dereferenced unchecked.
      return setValue(link, *order.value, port, timeLimit);
    case OffsetOrder::Kind::kStore:
      break;
  }
  if (order.value) return storeValue(link, *order.value, order.held, port, timeLimit);
  // What the unit holds is stored: read here, and passed on.
  const OffsetOutcome held = readHeld(link, port, timeLimit);
  // A failed read ends the order before any store frame is sent.
  if (!held.offset) return held;
  return storeValue(link, *held.offset, held.offset, port, timeLimit);
}

}  // namespace kova
