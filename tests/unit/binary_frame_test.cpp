// The binary protocol's frames: the published frames built and read back,
// and replies found among other bytes, or told apart by what is wrong.

#include "numtext/hex.h"
#include "unit/binary_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace kova {
namespace {

// "2D 04 00 29" -> the bytes.
std::string bytesOf(std::string_view hex) {
  std::string bytes;
  // Steps by three, two digits and a space: the 11 characters of "2D 04 00 29" are read at 0, 3, 6
  // and 9. An empty string gives no bytes.
  for (std::size_t at = 0; at + 1 < hex.size(); at += 3) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

// One offset and its whole frame. The nine bytes are the command, the length 9 with its low byte
// first, the XOR of those three, four data bytes with the highest first, and the XOR of the data.
// For -190 that is 2E ^ 09 ^ 00 = 27 and FF ^ FF ^ FF ^ 42 = BD.
struct KnownFrame {
  std::uint8_t command;
  std::int32_t offset;
  // Compared as text with hexBytes output, so it needs capitals and single spaces.
  const char* frame;
};

// The frames owners have published for these units.
constexpr KnownFrame kKnownFrames[] = {
    {kSetOffsetCommand, -190, "2E 09 00 27 FF FF FF 42 BD"},
    {kStoreOffsetCommand, -332, "2C 09 00 25 FF FF FE B4 4A"},
    {kReadOffsetCommand, -330, "2D 09 00 24 FF FF FE B6 48"},  // the reply for -330
    {kSetOffsetCommand, 1000, "2E 09 00 27 00 00 03 E8 EB"},
};

TEST(BinaryFrame, KnownFramesBuiltAndRead) {
  for (const KnownFrame& known : kKnownFrames) {
    SCOPED_TRACE(known.frame);
    const std::string frame = offsetFrame(known.command, known.offset);
    EXPECT_EQ(hexBytes(frame), known.frame);
    const auto found = findFrame(bytesOf(known.frame), FrameShape{known.command, 4});
    // ASSERT leaves the test here, because the lines below dereference `found`.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->start, 0u);
    EXPECT_EQ(frameOffset(found->data), known.offset);
  }
  EXPECT_EQ(hexBytes(readOffsetFrame()), "2D 04 00 29");
  // Without data the frame ends at the header check byte, so its length is 4 and no data check
  // follows.
  EXPECT_EQ(hexBytes(buildFrame(0x2D, {})), "2D 04 00 29");
}

TEST(BinaryFrame, OffsetRangeEndsAndZero) {
  struct Case {
    std::int32_t offset;
    const char* frame;
  };
  // Four equal bytes cancel out, so 0 and -1 both end in 00. 0x12345678 has four different bytes
  // and would expose a swapped order; its check is 12 ^ 34 ^ 56 ^ 78 = 08. The lowest value is
  // written as a subtraction because 2147483648 does not fit an int.
  const Case cases[] = {
      {0, "2E 09 00 27 00 00 00 00 00"},          {-1, "2E 09 00 27 FF FF FF FF 00"},
      {2147483647, "2E 09 00 27 7F FF FF FF 80"}, {-2147483647 - 1, "2E 09 00 27 80 00 00 00 80"},
      {0x12345678, "2E 09 00 27 12 34 56 78 08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const std::string frame = offsetFrame(kSetOffsetCommand, c.offset);
    EXPECT_EQ(hexBytes(frame), c.frame);
    const auto found = findFrame(frame, FrameShape{kSetOffsetCommand, 4});
    ASSERT_TRUE(found);
    EXPECT_EQ(frameOffset(found->data), c.offset);
  }
}

TEST(BinaryFrame, ReplyFoundAfterOtherBytes) {
  const std::string reply = bytesOf("2D 09 00 24 FF FF FE B6 48");
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  // Each `before` is something the search must get past. The header of another length has a
  // correct check byte, 2D ^ 0A = 27, and the other command's frame is valid throughout, so check
  // bytes alone cannot rule them out. In the bad data case 00 00 00 01 calls for 01 but carries
  // 02.
  const Case cases[] = {
      {"text", "OK\r", ""},
      {"a lone command byte", bytesOf("2D"), ""},
      {"a header with a bad check byte", bytesOf("2D 09 00 25"), ""},
      {"a header of another length", bytesOf("2D 0A 00 27"), ""},
      {"a frame of another command", bytesOf("22 09 00 2B 00 00 00 01 01"), ""},
      {"the request echoed", bytesOf("2D 04 00 29"), ""},
      {"a frame with a bad data check byte", bytesOf("2D 09 00 24 00 00 00 01 02"), ""},
      {"nothing, bytes after it", "", "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = findFrame(c.before + reply + c.after, kOffsetReply);
    ASSERT_TRUE(found);
    // The start must be that of the real reply, such as 4 after the echoed request, not that of a
    // false beginning.
    EXPECT_EQ(found->start, c.before.size());
    EXPECT_EQ(frameOffset(found->data), -330);
  }
}

TEST(BinaryFrame, WhatIsWrongWhenNoReplyStands) {
  struct Case {
    const char* bytes;
    FrameTrouble trouble;
  };
  // The rows run from no bytes to a complete frame with bad data. A wrong length is reported only
  // where the header's own check holds: 2D 0A 00 27 passes it, 2D 09 00 25 does not. The last two
  // rows spoil the check byte and a data byte in turn, since FE ^ B6 = 48 but FE ^ B7 = 49.
  const Case cases[] = {
      {"", FrameTrouble::kNoBytes},
      {"4F 4B 0D", FrameTrouble::kNoHeader},                    // "OK" CR: a text unit
      {"2D 09 00 25 FF FF FE B6 48", FrameTrouble::kNoHeader},  // header check byte wrong
      {"2E 09 00 27 FF FF FE B6 48", FrameTrouble::kNoHeader},  // another command
      {"2D 0A 00 27 FF FF FE B6 48 00", FrameTrouble::kWrongLength},
      {"2D 04 00 29", FrameTrouble::kWrongLength},
      {"2D 09 00 24 FF FF", FrameTrouble::kCutShort},
      {"2D 09 00 24 FF FF FE B6 49", FrameTrouble::kBadDataCheck},
      {"2D 09 00 24 FF FF FE B7 48", FrameTrouble::kBadDataCheck},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string bytes = bytesOf(c.bytes);
    EXPECT_FALSE(findFrame(bytes, kOffsetReply));
    EXPECT_EQ(frameTrouble(bytes, kOffsetReply), c.trouble);
  }
}

// A cut-short frame becomes whole with its last byte, and not before.
TEST(BinaryFrame, WholeOnlyWithItsLastByte) {
  const std::string reply = bytesOf("2D 09 00 24 00 00 03 E8 EB");
  // Tries the prefixes of 0 to 8 bytes; the longest lacks just the data check byte.
  for (std::size_t size = 0; size < reply.size(); ++size) {
    EXPECT_FALSE(findFrame(reply.substr(0, size), kOffsetReply)) << size;
  }
  EXPECT_TRUE(findFrame(reply, kOffsetReply));
}

TEST(BinaryFrame, HexBytes) {
  EXPECT_EQ(hexBytes(""), "");
  // The explicit length 4 is needed because the text begins with a NUL, where a plain C string
  // would end. A0 and FF also cover bytes that are negative when char is signed.
  EXPECT_EQ(hexBytes(std::string("\x00\x0f\xa0\xff", 4)), "00 0F A0 FF");
}

}  // namespace
}  // namespace kova
