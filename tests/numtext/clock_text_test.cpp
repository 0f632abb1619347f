/*
 * Checks that clockText shows the UTC time of day: 86400 wraps round to "00:00:00", and -1 gives
 * dashes instead of a time.
 */
#include "numtext/clock_text.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

TEST(ClockText, TimeOfDayInUtc) {
  const struct {
    std::time_t now;
    const char* shown;
  } cases[] = {
      {0, "00:00:00"},     {86399, "23:59:59"},      {86400, "00:00:00"},
      {90061, "01:01:01"}, {1798898531, "14:02:11"},  // 2027-01-02
      {-1, "--:--:--"},
  };
  for (const auto& c : cases) EXPECT_EQ(clockText(c.now), c.shown) << c.now;
}

}  // namespace
}  // namespace kova
