/*
 * Table test of withCrLf: an LF with no CR right before it gains one, while existing CR LF pairs,
 * lone CRs and text without line ends come back unchanged.
 */
#include "stop/line_ends.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

TEST(LineEnds, EveryLfBecomesCrLfOnce) {
  const struct {
    const char* text;
    const char* crlf;
  } cases[] = {
      {"", ""},
      {"no line end", "no line end"},
      {"10000000 Hz  F=32F0AA49\n", "10000000 Hz  F=32F0AA49\r\n"},
      {"word=32F0AA49\nfrequency=9999990.02\n", "word=32F0AA49\r\nfrequency=9999990.02\r\n"},
      {"1\r\n8388608.0\r\n2ABB4D87\r\n", "1\r\n8388608.0\r\n2ABB4D87\r\n"},  // already CR LF
      {"\n\n", "\r\n\r\n"},
      {"a\rb\n", "a\rb\r\n"},  // a lone CR stays as it is
      {"\r\r\n", "\r\r\n"},
  };
  // EXPECT lets the remaining rows run after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(withCrLf(c.text), c.crlf) << c.text;
}

}  // namespace
}  // namespace kova
