#pragma once

// The frames of the 10 MHz units' binary protocol: a command byte, the
// frame's total length in two bytes (low byte first), the XOR of those three
// bytes; then the data bytes, most significant first, and their XOR. A frame
// without data is the four header bytes alone. Replies use the same frame.
// Pure code: building frames and finding one in the bytes that arrived.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

inline constexpr std::uint8_t kReadOffsetCommand = 0x2D;  // asks for the offset
inline constexpr std::uint8_t kSetOffsetCommand = 0x2E;   // sets it in RAM, no reply
inline constexpr std::uint8_t kStoreOffsetCommand =
    0x2C;  // sets it and stores it in EEPROM, no reply

inline constexpr std::size_t kFrameHeaderBytes = 4;
inline constexpr std::size_t kOffsetDataBytes = 4;  // a signed 32-bit offset
inline constexpr std::size_t kOffsetFrameBytes = kFrameHeaderBytes + kOffsetDataBytes + 1;

// The frame for `command` with `data` (up to 250 bytes; none gives the bare header).
std::string buildFrame(std::uint8_t command, std::string_view data);

// 2D 04 00 29: the request for the offset.
std::string readOffsetFrame();
// `command` (2E or 2C) with `offset` as four data bytes, two's complement.
std::string offsetFrame(std::uint8_t command, std::int32_t offset);

// The frame kind a reply is looked for as: its command byte and data length.
struct FrameShape {
  std::uint8_t command = 0;
  std::size_t dataBytes = 0;
};

inline constexpr FrameShape kOffsetReply{kReadOffsetCommand, kOffsetDataBytes};

struct FoundFrame {
  std::size_t start = 0;  // where its command byte stands in the bytes searched
  std::string data;       // its data bytes, check byte left out
};

// The first place in `bytes` where a whole frame of `shape` stands, with a
// header whose length and check byte are right and a right data check byte.
// The bytes before it, whatever they are, are passed over.
std::optional<FoundFrame> findFrame(std::string_view bytes, FrameShape shape);

// Why no frame of `shape` stands in `bytes`, for the message that shows them.
enum class FrameTrouble {
  kNoBytes,       // nothing arrived
  kNoHeader,      // no header of the command with a right check byte
  kWrongLength,   // such a header, but its length is not the shape's
  kCutShort,      // such a header, but the frame has not all arrived
  kBadDataCheck,  // a whole frame whose data check byte is wrong
};
FrameTrouble frameTrouble(std::string_view bytes, FrameShape shape);

// The signed 32-bit value of four data bytes, most significant first.
std::int32_t frameOffset(std::string_view data);

}  // namespace kova
