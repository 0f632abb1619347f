#pragma once

// Frames of the binary protocol as the tests and the fake units build them,
// byte by byte, independently of the program's codec: the command, the
// length (low byte first), the header's check byte, then the data and its
// check byte when there is data.

#include <cstdint>
#include <string>

namespace kova::test {

inline std::string frame(std::uint8_t command, const std::string& data = {}) {
  const std::size_t length = data.empty() ? 4 : 5 + data.size();
  std::string bytes{static_cast<char>(command), static_cast<char>(length & 0xFF),
                    static_cast<char>(length >> 8)};
  bytes += static_cast<char>(bytes[0] ^ bytes[1] ^ bytes[2]);
  if (data.empty()) return bytes;
  char check = 0;
  for (const char c : data) check = static_cast<char>(check ^ c);
  return bytes + data + check;
}

// An offset's four data bytes, most significant first.
inline std::string offsetData(std::int32_t offset) {
  const auto v = static_cast<std::uint32_t>(offset);
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The 2E (set), 2C (store) or 2D (reply) frame of an offset.
inline std::string offsetFrame(std::uint8_t command, std::int32_t offset) {
  return frame(command, offsetData(offset));
}

// The read of the offset: 2D without data.
inline const std::string kReadFrame = frame(0x2D);

}  // namespace kova::test
