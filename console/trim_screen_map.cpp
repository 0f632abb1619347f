/*
 * Shortens text to a field's width: at width 5, "abcdefgh" becomes "abc..". The width must be at
 * least 2.
 */
#include "console/trim_screen_map.h"

namespace kova::trim_map {

std::string fitted(std::string_view text, int width) {
  constexpr std::string_view kCut = "..";
  const auto columns = static_cast<std::size_t>(width);
  if (text.size() <= columns) return std::string(text);
  std::string cut(text.substr(0, columns - kCut.size()));
  cut += kCut;
  return cut;
}

}  // namespace kova::trim_map
