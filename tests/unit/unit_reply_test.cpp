// The unit's replies: when one is over, what a status reply must look like,
// and how bytes from outside are shown.

#include "unit/unit_reply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "unit/printable_bytes.h"

namespace kova {
namespace {

using namespace std::string_literals;

// The OK of F= and E: the reply ends at an OK line or a refusal, whatever
// lines and line ends come before.
TEST(UnitReply, OkReplyEndsAtAnOkLineOrARefusal) {
  struct Case {
    std::string bytes;
    bool ended;
    bool confirmed;
  };
  const Case cases[] = {
      {"OK\r", true, true},
      {"OK\n", true, true},
      {"OK\r\n", true, true},
      {"\nOK\r", true, true},
      {"E\rOK\r", true, true},               // its own echo first
      {"F=32F0AA49\r\nOK\r\n", true, true},  // the echo of a frequency command
      {"power up\r\n\r\nOK\n", true, true},  // noise and an empty line
      {" \tOK\0\r"s, true, true},            // blanks and a NUL around it
      {"\0\0OK\n"s, true, true},
      {"ERR\r", true, false},
      {"E\rERROR 3\n", true, false},
      {"", false, false},
      {"OK", false, false},  // not ended yet
      {"NOK\r", false, false},
      {"xOK\r", false, false},
      {"O K\r", false, false},
      {"ok\r", false, false},
      {"R=1Hz F=0000000000000000\r", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(printableBytes(c.bytes, 99));
    EXPECT_EQ(okReplyEnded(c.bytes), c.ended);
    if (c.ended) {
      EXPECT_EQ(replyConfirmed(c.bytes), c.confirmed);
      EXPECT_EQ(replyRefused(c.bytes), !c.confirmed);
    }
  }
}

// A status reply is over at the OK after the status line: an OK before it
// (or lines without one) does not end it, a refusal does.
TEST(UnitReply, StatusReplyEndsAtTheOkAfterTheStatusLine) {
  struct Case {
    std::string bytes;
    bool ended;
  };
  const Case cases[] = {
      {"R=1Hz F=0000000000000000\rOK\r", true},
      {"OK\r50255055.760840Hz F=2ABB5046B34A2E00\nOK\n", true},
      {"R=1Hz F=0\rOK\r", true},  // ended; parseStatusReply refuses it
      {"S\rERR\r", true},
      {"OK\r", false},
      {"S\r", false},
      {"S\rOK\r", false},
      {"junk\rOK\r", false},
      {"R=1Hz F=0000000000000000\r", false},
      {"R=1Hz F=0000000000000000\rOK", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(statusReplyEnded(c.bytes), c.ended) << printableBytes(c.bytes, 99);
  }
}

TEST(UnitReply, StatusFigures) {
  const std::optional<UnitStatus> status =
      parseStatusReply("R=50255055.0000000Hz F=2ABB4D86A0B1C2D3\rOK\r");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->refHzText, "50255055.0000000");
  EXPECT_EQ(status->fText, "2ABB4D86A0B1C2D3");
  EXPECT_EQ(status->wordText(), "2ABB4D86");
  EXPECT_EQ(status->word, 0x2ABB4D86u);
  EXPECT_EQ(status->centihertz, 838859963u);
}

TEST(UnitReply, StatusLineForms) {
  struct Case {
    std::string bytes;
    const char* refHz;  // nullptr: the reply does not parse
    const char* fText;
  };
  const Case cases[] = {
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\rOK\r", "50255055", "2ABB4D86A0B1C2D3"},
      {"R=50255055Hz F=2abb4d86a0b1c2d3\r\nOK\r", "50255055", "2ABB4D86A0B1C2D3"},  // lower case
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\nOK\n", "50255055", "2ABB4D86A0B1C2D3"},    // LF alone
      {"R=50255055Hz \t F=0000000000000000\rOK\r", "50255055", "0000000000000000"},
      {"\nR=1Hz F=FFFFFFFFFFFFFFFF\r\n\r\nOK\r", "1", "FFFFFFFFFFFFFFFF"},  // empty lines pass
      {"S\rR=50255055Hz F=2ABB4D86A0B1C2D3\rOK\r", "50255055", "2ABB4D86A0B1C2D3"},  // echo
      {"\x1b[?noise\r\nS\r\nR=50255055Hz F=2ABB4D86A0B1C2D3\r\nOK\r\n", "50255055",
       "2ABB4D86A0B1C2D3"},
      // A unit answering without "R=", after an OK line.
      {"OK\r\n50255055.760840Hz F=2ABB5046B34A2E00\r\nOK\r\n", "50255055.760840",
       "2ABB5046B34A2E00"},
      {" \0R= 50255055 Hz  F= 2ABB4D86A0B1C2D3 \0\rOK\r"s, "50255055", "2ABB4D86A0B1C2D3"},
      {"R=50255055HzF=2ABB4D86A0B1C2D3\rOK\r", "50255055", "2ABB4D86A0B1C2D3"},
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\rOK\rtrailing text\r", "50255055", "2ABB4D86A0B1C2D3"},
      {"R=50255055Hz F=2ABB4D86A0B1C2D\rOK\r", nullptr, nullptr},    // 15 digits
      {"R=50255055Hz F=2ABB4D86A0B1C2D34\rOK\r", nullptr, nullptr},  // 17 digits
      {"R=50255055Hz F=2ABB4D86A0B1C2DG\rOK\r", nullptr, nullptr},
      {"R=50255055Hz F=2ABB4D86 A0B1C2D3\rOK\r", nullptr, nullptr},
      {"R=Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr, nullptr},
      {"R=50.2MHz F=2ABB4D86A0B1C2D3\rOK\r", nullptr, nullptr},
      {"R=-5Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr, nullptr},
      {"R=123456789012Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr, nullptr},  // beyond 10 digits
      {"F=2ABB4D86A0B1C2D3 R=50255055Hz\rOK\r", nullptr, nullptr},
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\r", nullptr, nullptr},  // no OK
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\rERR\r", nullptr, nullptr},
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\rOK", nullptr, nullptr},  // the OK line not ended
      {"OK\r", nullptr, nullptr},
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\x01\rOK\r", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<UnitStatus> status = parseStatusReply(c.bytes);
    SCOPED_TRACE(printableBytes(c.bytes, 99));
    if (c.fText == nullptr) {
      EXPECT_FALSE(status);
    } else {
      ASSERT_TRUE(status);
      EXPECT_EQ(status->refHzText, c.refHz);
      EXPECT_EQ(status->fText, c.fText);
    }
  }
}

TEST(PrintableBytes, ControlBytesAreEscaped) {
  struct Case {
    std::string bytes;
    std::size_t limit;
    const char* shown;
  };
  const Case cases[] = {
      {"R=1Hz\rOK\r\n", 99, "R=1Hz\\rOK\\r\\n"},
      {"\t\\\"", 99, "\\t\\\\\\\""},
      {"\x1b[2J\x07\x7f\x80\xff"s, 99, "\\x1B[2J\\x07\\x7F\\x80\\xFF"},
      {"\0A"s, 99, "\\x00A"},
      {"abcdef", 3, "abc"},
      {"", 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(printableBytes(c.bytes, c.limit), c.shown);
}

TEST(PrintableBytes, EveryByteComesOutPrintable) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (const char c : printableBytes(all, all.size())) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(static_cast<unsigned char>(c));
  }
}

}  // namespace
}  // namespace kova
