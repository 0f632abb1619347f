/*
 * Reduces a second count to its day's remainder and prints that as clock fields.
 */
#include "numtext/clock_text.h"

#include <cstdio>

namespace kova {

std::string clockText(std::time_t now) {
  if (now < 0) return "--:--:--";
  const auto seconds = static_cast<long long>(now % 86400);
  char text[16];
  // For 50531: 50531 / 3600 = 14, 842 % 60 = 2, and 11 remain.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

}  // namespace kova
