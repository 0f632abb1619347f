/*
 * Pulls the USB vendor and product ids out of an id string by upper-casing it, searching for each
 * marker and joining the two results; if either is missing, the result is empty.
 */
#include "serial/windows/hardware_id.h"

#include "stop/ascii_case.h"

namespace kova {
namespace {

// The four hexadecimal digits after `key`, upper-case, or "".
std::string fourHexAfter(const std::string& upper, std::string_view key) {
  const std::size_t at = upper.find(key);
  // substr clips at the end of the text, so "VID_04" would otherwise give two digits.
  if (at == std::string::npos || at + key.size() + 4 > upper.size()) return "";
  std::string digits = upper.substr(at + key.size(), 4);
  for (char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return "";
  }
  return digits;
}

}  // namespace

std::string usbIdOfHardwareId(std::string_view hardwareId) {
  std::string upper;
  for (char c : hardwareId) upper += asciiUpper(c);
  const std::string vendor = fourHexAfter(upper, "VID_");
  const std::string product = fourHexAfter(upper, "PID_");
  if (vendor.empty() || product.empty()) return "";
  return vendor + ":" + product;
}

}  // namespace kova
