// The unit's replies: when one is whole, what a status reply must look like,
// and how bytes from outside are shown.

#include "controller/unit_reply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "controller/printable_bytes.h"

namespace kova {
namespace {

using namespace std::string_literals;

// The cases take a reply as whole when it ends in a line that is exactly OK, closed by CR. A line
// feed before the OK does no harm, but NOK, xOK, "OK " and an OK ended by LF alone leave the reply
// unfinished.
TEST(UnitReply, WholeOnceAnOkLineHasEnded) {
  struct Case {
    std::string bytes;
    bool whole;
  };
  const Case cases[] = {
      {"OK\r", true},
      {"\nOK\r", true},
      {"R=1Hz F=0000000000000000\rOK\r", true},
      {"R=1Hz F=0000000000000000\r\nOK\r", true},
      {"junk\rOK\r", true},  // whole, though not a status reply
      {"", false},
      {"OK", false},
      {"OK\n", false},
      {"NOK\r", false},
      {"xOK\r", false},
      {"OK \r", false},
      {"R=1Hz F=0000000000000000\r", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(replyComplete(c.bytes), c.whole) << printableBytes(c.bytes, 99);
}

TEST(UnitReply, StatusFigures) {
  const std::optional<UnitStatus> status =
      parseStatusReply("R=50255055.0000000Hz F=2ABB4D86A0B1C2D3\rOK\r");
  // Stops the test on an empty optional, which the lines below would otherwise dereference.
  ASSERT_TRUE(status);
  EXPECT_EQ(status->refHzText, "50255055.0000000");
  EXPECT_EQ(status->fText, "2ABB4D86A0B1C2D3");
  // The word is the first eight of the sixteen digits after F=.
  EXPECT_EQ(status->wordText(), "2ABB4D86");
  EXPECT_EQ(status->word, 0x2ABB4D86u);
  // 0x2ABB4D86 is 716918150, and 716918150 * 50255055 / 2^32 is about 8388599.627 Hz. The expected
  // 838859963 hundredths show that the figure is rounded, since cutting it off would end in 62.
  EXPECT_EQ(status->centihertz, 838859963u);
}

TEST(UnitReply, StatusLineForms) {
  struct Case {
    std::string bytes;
    const char* fText;  // nullptr: the reply does not parse
  };
  // A parsed fText is expected in upper case, whatever case the unit sent. The last case needs the
  // s suffix: without it the string would end at the \0 and the OK line would be lost.
  const Case cases[] = {
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\rOK\r", "2ABB4D86A0B1C2D3"},
      {"R=50255055Hz F=2abb4d86a0b1c2d3\r\nOK\r", "2ABB4D86A0B1C2D3"},  // CR LF, lower case
      {"R=50255055Hz \t F=0000000000000000\rOK\r", "0000000000000000"},
      {"\nR=1Hz F=FFFFFFFFFFFFFFFF\r\n\r\nOK\r", "FFFFFFFFFFFFFFFF"},  // empty lines pass
      {"R=50255055HzF=2ABB4D86A0B1C2D3\rOK\r", nullptr},               // no blank
      {"R=50255055Hz F=2ABB4D86A0B1C2D\rOK\r", nullptr},               // 15 digits
      {"R=50255055Hz F=2ABB4D86A0B1C2D34\rOK\r", nullptr},             // 17 digits
      {"R=50255055Hz F=2ABB4D86A0B1C2DG\rOK\r", nullptr},
      {"R=50255055Hz F=2ABB4D86A0B1C2D3 \rOK\r", nullptr},
      {"R=50255055 Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr},
      {"R=Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr},
      {"R=50.2MHz F=2ABB4D86A0B1C2D3\rOK\r", nullptr},
      {"R=123456789012Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr},  // beyond 10 digits
      {" R=50255055Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr},
      {"F=2ABB4D86A0B1C2D3 R=50255055Hz\rOK\r", nullptr},
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\r", nullptr},  // no OK
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\rERR\r", nullptr},
      {"S\rR=50255055Hz F=2ABB4D86A0B1C2D3\rOK\r", nullptr},  // a line too many
      {"OK\r", nullptr},
      {"R=50255055Hz F=2ABB4D86A0B1C2D3\0\rOK\r"s, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<UnitStatus> status = parseStatusReply(c.bytes);
    // Names the reply in each failure below, as the checks themselves don't print it.
    SCOPED_TRACE(printableBytes(c.bytes, 99));
    if (c.fText == nullptr) {
      EXPECT_FALSE(status);
    } else {
      ASSERT_TRUE(status);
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
  // Hex escapes have two digits, so "\x00A" reads as a zero byte and then the letter A. Inputs
  // with a zero byte need the s suffix to keep their full length.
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
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (const char c : printableBytes(all, all.size())) {
    // Bytes from 0x80 up fail this check whether char is signed (they are negative) or not (they
    // exceed 0x7F).
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(static_cast<unsigned char>(c));
  }
}

}  // namespace
}  // namespace kova
