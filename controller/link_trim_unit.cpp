/*
 * Turns exchanges on the link into the values the trim screen takes. A failed read or set returns
 * nothing and leaves its message in failure_, which a later success does not clear. A store puts
 * its message in the result instead.
 */
#include "controller/link_trim_unit.h"

#include "unit/binary_exchange.h"
#include "unit/binary_frame.h"

namespace kova {

std::optional<std::int32_t> LinkTrimUnit::readOffset() {
  // Qualified because the member of the same name hides the free function.
  const OffsetReading reading = kova::readOffset(link_, replyTime_);
  if (!reading.offset) failure_ = offsetFailureMessage(reading, replyTime_, names_.message);
  return reading.offset;
}

std::optional<std::int32_t> LinkTrimUnit::setOffset(std::int32_t offset) {
  const OffsetStep step = kova::setOffset(link_, offset, replyTime_);
  if (!step.readBack.offset) failure_ = setFailureMessage(step, replyTime_, names_.message);
  return step.readBack.offset;
}

// The store of --binary --save, confirmed by the unit taking the 2C frame.
StoreResult LinkTrimUnit::storeOffset(std::int32_t offset, std::optional<std::int32_t> held) {
  const StoreConfirmation store = storeConfirmed(link_, offset, held, replyTime_);
  StoreResult result;
  result.confirmed = store.end == StoreEnd::kConfirmed;
  result.readBack = store.steps.empty() ? store.held.offset : store.steps.back().readBack.offset;
  if (result.confirmed) {
    // Steps at 11 and then 10 read "from 11 to 10"; with fewer than two steps the start is
    // `before`, or `offset` itself if that is empty.
    result.text = "Offset " + std::to_string(offset) +
                  " stored in the unit's EEPROM: the unit took the 2C frame (it went from " +
                  std::to_string(store.steps.size() > 1 ? store.steps[0].offset
                                                        : store.before.value_or(offset)) +
                  " to " + std::to_string(offset) + ").";
  } else {
    result.text = storeFailureMessage(store, replyTime_, names_.message);
  }
  return result;
}

}  // namespace kova
