/*
 * Builds the protocol's frames and finds them in received bytes. One judging function tests a
 * single start position. The search returns the first position that passes, while the diagnosis
 * runs over the same positions and keeps the result that came closest to a frame. Both therefore
 * apply the same rules.
 */
#include "unit/binary_frame.h"

#include <cassert>

namespace kova {
namespace {

std::uint8_t byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

std::uint8_t xorOf(std::string_view bytes) {
  std::uint8_t check = 0;
  for (const char byte : bytes) check ^= static_cast<std::uint8_t>(byte);
  return check;
}

// The data check byte exists only when there is data: four data bytes make 4 + 4 + 1 = 9, no data
// makes 4.
std::size_t frameLength(FrameShape shape) {
  return shape.dataBytes == 0 ? kFrameHeaderBytes : kFrameHeaderBytes + shape.dataBytes + 1;
}

// What stands at `at`, judged as the start of a frame of `shape`.
enum class AtStart { kNoHeader, kWrongLength, kCutShort, kBadDataCheck, kFrame };

// `at` must not exceed the size, or the unsigned subtraction wraps. The header is proved before
// its length is used, and the length before the data is read.
AtStart judge(std::string_view bytes, std::size_t at, FrameShape shape) {
  if (bytes.size() - at < kFrameHeaderBytes) return AtStart::kNoHeader;
  const std::string_view header = bytes.substr(at, kFrameHeaderBytes);
  if (byteAt(header, 0) != shape.command || xorOf(header.substr(0, 3)) != byteAt(header, 3)) {
    return AtStart::kNoHeader;
  }
  // The low byte comes first, so 09 00 is 9.
  const std::size_t length = byteAt(header, 1) | (std::size_t{byteAt(header, 2)} << 8);
  const std::size_t wanted = frameLength(shape);
  if (length != wanted) return AtStart::kWrongLength;
  if (bytes.size() - at < wanted) return AtStart::kCutShort;
  if (shape.dataBytes == 0) return AtStart::kFrame;
  const std::string_view data = bytes.substr(at + kFrameHeaderBytes, shape.dataBytes);
  return xorOf(data) == byteAt(bytes, at + wanted - 1) ? AtStart::kFrame : AtStart::kBadDataCheck;
}

}  // namespace

std::string buildFrame(std::uint8_t command, std::string_view data) {
  // With 250 data bytes the length is 255, which still fits the low byte.
  assert(data.size() <= 250);
  const std::size_t length = data.empty() ? kFrameHeaderBytes : kFrameHeaderBytes + data.size() + 1;
  std::string frame;
  frame += static_cast<char>(command);
  frame += static_cast<char>(length & 0xFF);
  frame += static_cast<char>(length >> 8);
  // At this point the frame holds just the three bytes the check covers: 2D, 04 and 00 give 29.
  frame += static_cast<char>(xorOf(frame));
  if (data.empty()) return frame;
  frame += data;
  frame += static_cast<char>(xorOf(data));
  return frame;
}

std::string readOffsetFrame() {
  return buildFrame(kReadOffsetCommand, {});
}

std::string offsetFrame(std::uint8_t command, std::int32_t offset) {
  // Shifting the unsigned pattern is well defined for negative offsets too: -2 goes out as FF FF
  // FF FE with check byte 01.
  const auto pattern = static_cast<std::uint32_t>(offset);
  std::string data;
  for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>((pattern >> shift) & 0xFF);
  return buildFrame(command, data);
}

std::optional<FoundFrame> findFrame(std::string_view bytes, FrameShape shape) {
  // Each byte is tried as a start, so a stray command byte in noise cannot hide a frame behind it.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (judge(bytes, at, shape) == AtStart::kFrame) {
      return FoundFrame{at, std::string(bytes.substr(at + kFrameHeaderBytes, shape.dataBytes))};
    }
  }
  return std::nullopt;
}

FrameTrouble frameTrouble(std::string_view bytes, FrameShape shape) {
  if (bytes.empty()) return FrameTrouble::kNoBytes;
  // The trouble that came nearest to a frame.
  AtStart nearest = AtStart::kNoHeader;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const AtStart here = judge(bytes, at, shape);
    // This relies on the enumerators standing in order of progress: a start that is cut short
    // outranks one of wrong length, wherever each stands.
    if (here > nearest) nearest = here;
  }
  switch (nearest) {
    case AtStart::kNoHeader:
      return FrameTrouble::kNoHeader;
    case AtStart::kWrongLength:
      return FrameTrouble::kWrongLength;
    case AtStart::kCutShort:
      return FrameTrouble::kCutShort;
    case AtStart::kBadDataCheck:
    case AtStart::kFrame:  // not asked for where a frame stands
      break;
  }
  return FrameTrouble::kBadDataCheck;
}

std::int32_t frameOffset(std::string_view data) {
  assert(data.size() == kOffsetDataBytes);
  std::uint32_t pattern = 0;
  // The cast stops a negative char from being sign-extended over the bytes already gathered.
  for (const char byte : data) pattern = (pattern << 8) | static_cast<std::uint8_t>(byte);
  return static_cast<std::int32_t>(pattern);  // two's complement
}

}  // namespace kova
