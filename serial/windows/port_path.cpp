#include "serial/windows/port_path.h"

#include "stop/ascii_case.h"

namespace kova {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::size_t kMaxDigits = 4;  // COM9999 at most

}  // namespace

int windowsComNumber(std::string_view name) {
  if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix)
    name.remove_prefix(kDevicePrefix.size());
  if (name.size() < 4 || name.size() > 3 + kMaxDigits) return 0;
  if (asciiUpper(name[0]) != 'C' || asciiUpper(name[1]) != 'O' || asciiUpper(name[2]) != 'M') {
    return 0;
  }
  if (name[3] == '0') return 0;
  long number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return static_cast<int>(number);
}

std::string windowsPortPath(std::string_view name) {
  const int number = windowsComNumber(name);
  if (number == 0) return std::string(name);
  return std::string(kDevicePrefix) + "COM" + std::to_string(number);
}

}  // namespace kova
