// PortTable::consoleNames and isSystemConsole: whether a port is where the
// kernel writes its console, which a login prompt may also read. A command
// sent there goes to the console, and the unit's replies to whoever reads it.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <string_view>

#include "serial/port_table.h"
#include "serial/posix/paths.h"

namespace kova {
namespace {

// A decimal number at the start of `text`, which it leaves after the digits.
std::optional<unsigned> leadingNumber(std::string_view& text) {
  unsigned value = 0;
  std::size_t digits = 0;
  for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
    if (value > 0xFFFFFu) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[digits] - '0');
  }
  if (digits == 0) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

// The device number a tty's `dev` attribute gives ("4:64"); nothing when it
// is missing or malformed.
std::optional<dev_t> deviceNumberOf(const std::string& devAttribute) {
  const std::string line = firstLine(devAttribute);
  std::string_view text = line;
  const std::optional<unsigned> major = leadingNumber(text);
  if (!major || !text.starts_with(':')) return std::nullopt;
  text.remove_prefix(1);
  const std::optional<unsigned> minor = leadingNumber(text);
  if (!minor || !text.empty()) return std::nullopt;
  return makedev(*major, *minor);
}

}  // namespace

std::vector<std::string> PortTable::consoleNames() const {
  const std::string active = firstLine(joinPath(roots_.sysClassTty, "console/active"));
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < active.size()) {
    const std::size_t end = std::min(active.find(' ', at), active.size());
    if (end > at) names.push_back(active.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

std::string PortTable::systemConsoleOf(const std::string& path) const {
  struct stat device {};
  const bool isDevice = ::stat(path.c_str(), &device) == 0 && S_ISCHR(device.st_mode);
  const std::optional<std::string> resolved = resolvedPath(path);
  std::vector<std::string> names = consoleNames();
  names.push_back("console");  // /dev/console stands for them all
  for (const std::string& name : names) {
    if (isDevice) {
      const std::optional<dev_t> number =
          deviceNumberOf(joinPath(roots_.sysClassTty, name + "/dev"));
      if (number && *number == device.st_rdev) return name;
    }
    const std::optional<std::string> node = resolvedPath(joinPath(roots_.dev, name));
    if (resolved && node && *resolved == *node) return name;
  }
  return "";
}

std::string PortTable::resolvedDevice(const std::string& path) {
  return resolvedPath(path).value_or(path);
}

}  // namespace kova
