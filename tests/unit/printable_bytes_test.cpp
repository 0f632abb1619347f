// Texts from outside made safe for a message: arguments quoted, escaped and
// cut; names with their control characters escaped.

#include "unit/printable_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace kova {
namespace {

TEST(PrintableBytes, ArgumentsAreQuotedEscapedAndCut) {
  EXPECT_EQ(quotedArgument(""), "''");
  EXPECT_EQ(quotedArgument("10 MHz"), "'10 MHz'");
  EXPECT_EQ(quotedArgument("a\x1b[2J\r\n\x7f\xff"), "'a\\x1B[2J\\r\\n\\x7F\\xFF'");
  EXPECT_EQ(quotedArgument(std::string(80, 'x')), "'" + std::string(80, 'x') + "'");
  EXPECT_EQ(quotedArgument(std::string(131072, 'x')),
            "'" + std::string(80, 'x') + "'... (131072 bytes)");
  // The cut counts bytes of the argument, not of its escapes.
  EXPECT_EQ(
      quotedArgument(std::string(81, '\x01')), "'" + [] {
        std::string escaped;
        for (int i = 0; i < 80; ++i) escaped += "\\x01";
        return escaped;
      }() + "'... (81 bytes)");
}

TEST(PrintableBytes, NamesKeepAllButControlCharacters) {
  EXPECT_EQ(withoutControls("/dev/serial/by-id/usb-\xc3\xa9t\xc3\xa9"),
            "/dev/serial/by-id/usb-\xc3\xa9t\xc3\xa9");  // UTF-8 as it is
  EXPECT_EQ(withoutControls("x\x1b]0;title\x07y"), "x\\x1B]0;title\\x07y");
  EXPECT_EQ(withoutControls("a\tb\x7f\"\\"), "a\\tb\\x7F\"\\");
  EXPECT_EQ(withoutControls("line\nnext"), "line\nnext");
}

}  // namespace
}  // namespace kova
