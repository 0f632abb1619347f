/*
 * Plays the unit's end of the binary protocol in memory: bytes go in as they arrive, reply frames
 * come out, and what was received is listed for a report. answer() adds the bytes to a buffer and
 * calls takeFrame() as long as that makes progress, so a frame may be split over several calls.
 * Bytes that cannot begin a frame gather in skipped_, while good frames set, store or read the
 * offset.
 */
#include "unit/simulated_binary_unit.h"

#include <algorithm>
#include <utility>

#include "numtext/hex.h"
#include "unit/binary_frame.h"

namespace kova {
namespace {

// A header that gives a longer frame than any of the protocol is no header.
constexpr std::size_t kLongestFrame = kFrameHeaderBytes + 250 + 1;

// Bytes passed over are listed in runs of at most this many.
constexpr std::size_t kSkippedRun = 16;

// The cast matters where char is signed: 0x80 must count as 128, not -128, when lengths are built
// from it.
std::uint8_t byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

std::uint8_t xorOf(std::string_view bytes) {
  std::uint8_t check = 0;
  for (const char c : bytes) check ^= static_cast<std::uint8_t>(c);
  return check;
}

// Most significant byte first: 258 gives 00 00 01 02, and -2 gives FF FF FF FE through the
// unsigned value.
std::string offsetData(std::int32_t offset) {
  const auto value = static_cast<std::uint32_t>(offset);
  std::string data;
  for (int shift = 24; shift >= 0; shift -= 8) {
    data += static_cast<char>((value >> shift) & 0xFF);
  }
  return data;
}

}  // namespace

std::string SimulatedBinaryUnit::answer(std::string_view arrived) {
  pending_ += arrived;
  std::string reply;
  while (!pending_.empty()) {
    if (takeFrame(reply)) continue;
    // What is left may be the start of a frame, so it waits for the next call.
    if (pending_.size() <= kPendingLimit) break;
    skipped_ += pending_.front();  // a frame that can never end: passed over
    pending_.erase(0, 1);
    if (skipped_.size() >= kSkippedRun) keep(std::exchange(skipped_, {}), "passed over: no frame");
  }
  return reply;
}

// Returns true when it took bytes from pending_, be it a frame or one byte passed over, and false
// when it must wait for more. answer() loops on this, so a true without taking a byte would never
// end.
bool SimulatedBinaryUnit::takeFrame(std::string& reply) {
  // Drops a single byte, not the whole header, because a real frame may begin at the very next
  // one.
  const auto passOver = [this] {
    skipped_ += pending_.front();
    pending_.erase(0, 1);
    if (skipped_.size() >= kSkippedRun) keep(std::exchange(skipped_, {}), "passed over: no frame");
    return true;
  };
  if (pending_.size() < kFrameHeaderBytes) return false;
  const std::string_view header = std::string_view(pending_).substr(0, kFrameHeaderBytes);
  if (xorOf(header.substr(0, 3)) != byteAt(header, 3)) return passOver();
  // Low byte first: 04 01 means 4 + 256 = 260.
  const std::size_t length = byteAt(header, 1) | (std::size_t{byteAt(header, 2)} << 8);
  // A frame is either a bare header or has data and a check byte; one byte past the header would
  // be a check byte without data.
  if (length < kFrameHeaderBytes || length == kFrameHeaderBytes + 1 || length > kLongestFrame) {
    return passOver();
  }
  if (pending_.size() < length) return false;

  // Listed before the frame itself, so the report keeps the order of arrival.
  if (!skipped_.empty()) {
    keep(skipped_, "passed over: no frame");
    skipped_.clear();
  }
  // Copied out before the erase, which leaves the view `header` unusable.
  std::string frame = pending_.substr(0, length);
  pending_.erase(0, length);
  const std::uint8_t command = byteAt(frame, 0);
  if (length > kFrameHeaderBytes) {
    const std::string_view data =
        std::string_view(frame).substr(kFrameHeaderBytes, length - kFrameHeaderBytes - 1);
    if (xorOf(data) != byteAt(frame, length - 1)) {
      keep(std::move(frame), "bad data check byte: ignored");
      return true;
    }
    if (data.size() == kOffsetDataBytes &&
        (command == kSetOffsetCommand || command == kStoreOffsetCommand)) {
      // Decoded before frame is moved into the list, since data is a view into it.
      const std::int32_t offset = frameOffset(data);
      ram_ = offset;
      if (command == kStoreOffsetCommand) eeprom_ = offset;
      keep(std::move(frame), command == kStoreOffsetCommand
                                 ? "store " + std::to_string(offset) + " in EEPROM and RAM"
                                 : "set " + std::to_string(offset) + " in RAM");
      return true;
    }
  } else if (command == kReadOffsetCommand) {
    // The answer comes from RAM, so an offset that was set but not stored is read back too.
    reply += buildFrame(kReadOffsetCommand, offsetData(ram_));
    keep(std::move(frame), "read the offset: answered " + std::to_string(ram_));
    return true;
  }
  // Also reached by a known command whose data has the wrong size, or a read that carries data.
  keep(std::move(frame), "not a command of this unit: ignored");
  return true;
}

void SimulatedBinaryUnit::keep(std::string bytes, std::string meaning) {
  // Once the list is full, later entries are only counted, which bounds the memory used.
  if (received_.size() >= kKeptFrames) {
    ++notKept_;
    return;
  }
  received_.push_back({std::move(bytes), std::move(meaning)});
}

std::string SimulatedBinaryUnit::report() const {
  std::string report;
  if (received_.empty() && skipped_.empty()) {
    report = "The simulated binary unit received no frame.\n";
  } else {
    const std::size_t count = received_.size() + notKept_;
    report = "The simulated binary unit received " + std::to_string(count) +
             (count == 1 ? " frame:\n" : " frames:\n");
  }
  // The widest entry is found first, so that the meanings line up in one column.
  std::size_t width = 0;
  for (const Received& frame : received_) {
    width = std::max(width, hexBytes(frame.bytes).size());
  }
  for (const Received& frame : received_) {
    const std::string bytes = hexBytes(frame.bytes);
    report += "  " + bytes + std::string(width - bytes.size(), ' ') + "  " + frame.meaning + "\n";
  }
  if (!skipped_.empty()) {
    report += "  " + hexBytes(skipped_) + "  no whole frame at the end\n";
  }
  if (notKept_ > 0) {
    report += "  and " + std::to_string(notKept_) + " more frames, not listed\n";
  }
  report += "At the end it held " + std::to_string(ram_) + " in RAM and " +
            std::to_string(eeprom_) + " in EEPROM.\n";
  return report;
}

}  // namespace kova
