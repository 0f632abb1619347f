#include "console/main_screen_map.h"

namespace kova::screen_map {

std::string boxRowText(const BoxRow& boxRow) {
  std::string text(1, static_cast<char>(boxRow.left));
  bool first = true;
  for (const int width : kBoxInteriorWidths) {
    if (!first) text += static_cast<char>(boxRow.junction);
    first = false;
    text.append(static_cast<std::size_t>(width), static_cast<char>(boxRow.fill));
  }
  text += static_cast<char>(boxRow.right);
  return text;
}

}  // namespace kova::screen_map
