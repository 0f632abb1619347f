/*
 * Builds a specification from unchecked port text and judges the finished string by fixed
 * character positions.
 */
#include "serial/port_spec.h"

namespace kova {
namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string portSpecification(std::string_view portText) {
  std::string specification = "com";
  specification += portText;
  specification += kPortSettingsText;
  return specification;
}

// Text "1" gives "com1:9600,..." and port 1; text "12" puts '2' where the colon must be, so the
// answer is 0.
int namedPort(std::string_view specification) {
  // The device part is exactly five characters with the colon last.
  if (specification.size() < 5 || specification[4] != ':') return 0;
  std::string device;
  for (char c : specification.substr(0, 4)) device += upper(c);
  if (device == "COM1") return 1;
  if (device == "COM2") return 2;
  return 0;
}

bool hasLinkSettings(std::string_view specification) {
  return specification.size() >= 4 && specification.substr(4) == kPortSettingsText;
}

}  // namespace kova
