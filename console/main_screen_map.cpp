/*
 * Turns layout data into strings for the screen: box rows as code page 437 bytes, and device paths
 * cut to fit row 5.
 */
#include "console/main_screen_map.h"

namespace kova::screen_map {

std::string boxRowText(const BoxRow& boxRow) {
  return boxRowText(boxRow, kBoxInteriorWidths);
}

std::string boxRowText(const BoxRow& boxRow, std::span<const int> interiorWidths) {
  std::string text(1, static_cast<char>(boxRow.left));
  bool first = true;
  for (const int width : interiorWidths) {
    // Goes before each interior but the first, so widths 16, 15, 20 give 1+16+1+15+1+20+1 = 55
    // bytes.
    if (!first) text += static_cast<char>(boxRow.junction);
    first = false;
    text.append(static_cast<std::size_t>(width), static_cast<char>(boxRow.fill));
  }
  text += static_cast<char>(boxRow.right);
  return text;
}

std::string fitPortDevice(std::string_view device) {
  constexpr std::string_view kDevDirectory = "/dev/";
  constexpr std::string_view kCut = "..";
  constexpr auto kWidth = static_cast<std::size_t>(kPortDeviceWidth);
  // Stripped before the length test, so "/dev/ttyUSB0" fits whole as "ttyUSB0".
  if (device.starts_with(kDevDirectory)) device.remove_prefix(kDevDirectory.size());
  if (device.size() <= kWidth) return std::string(device);
  std::string fitted(kCut);
  // The width is 10, so ".." leaves room for the last 8: "usb-port0123" becomes "..port0123".
  fitted += device.substr(device.size() - (kWidth - kCut.size()));
  return fitted;
}

}  // namespace kova::screen_map
