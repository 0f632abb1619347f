/*
 * Carries a trim unit's offset operations over the serial link. Setting and storing both send
 * their frame first and then read the offset back, so the caller gets what the unit reports, not
 * an echo of the request.
 */
#include "app/link_trim_unit.h"

#include "app/binary_exchange.h"
#include "numtext/binary_frame.h"

namespace kova {

std::optional<std::int32_t> LinkTrimUnit::readOffset() {
  // The kova:: prefix is needed: inside the class the plain name finds this method, which takes no
  // arguments.
  const OffsetReading reading = kova::readOffset(link_, replyTime_);
  if (!reading.offset) failure_ = offsetFailureMessage(reading, replyTime_);
  return reading.offset;
}

std::optional<std::int32_t> LinkTrimUnit::setOffset(std::int32_t offset) {
  sendOffset(link_, kSetOffsetCommand, offset);
  const OffsetReading reading = kova::readOffset(link_, replyTime_);
  if (!reading.offset) {
    failure_ = "offset " + std::to_string(offset) + " sent to " + port_ + " (" +
               hexBytes(offsetFrame(kSetOffsetCommand, offset)) + "), but not read back: " +
               offsetFailureMessage(reading, replyTime_).substr(7);
  }
  // A value other than the one sent is returned without a failure text.
  return reading.offset;
}

StoreResult LinkTrimUnit::storeOffset(std::int32_t offset) {
  sendOffset(link_, kStoreOffsetCommand, offset);
  const OffsetReading reading = kova::readOffset(link_, replyTime_);
  StoreResult result;
  result.readBack = reading.offset;
  result.confirmed = reading.offset == offset;
  result.text = result.confirmed ? "Offset " + std::to_string(offset) + " stored." : "not confirmed";
  return result;
}

}  // namespace kova
