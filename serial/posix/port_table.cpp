#include "serial/port_table.h"

#include <algorithm>
#include <string_view>

#include "serial/natural_order.h"
#include "serial/port_entries.h"
#include "serial/posix/paths.h"

namespace kova {
namespace {

// The kernel lists UART slots (ttyS0-ttyS31) whether or not a UART is
// behind them; their `type` attribute reads 0 (PORT_UNKNOWN) when none is.
bool isEmptyUartSlot(const std::string& entry) {
  return firstLine(entry + "/type") == "0";
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A USB serial device sits below a USB bus, whose root hub device is "usbN".
bool isUsbBusName(std::string_view component) {
  return component.size() > 3 && component.starts_with("usb") &&
         std::all_of(component.begin() + 3, component.end(), isDigit);
}

bool isOnUsb(std::string_view devicePath, std::string_view sysRoot) {
  std::string_view examined = devicePath;
  if (isBelow(devicePath, sysRoot)) examined.remove_prefix(sysRoot.size());
  while (!examined.empty()) {
    const std::size_t slash = std::min(examined.find('/'), examined.size());
    if (isUsbBusName(examined.substr(0, slash))) return true;
    examined.remove_prefix(std::min(slash + 1, examined.size()));
  }
  return false;
}

}  // namespace

std::string sysRootOf(const std::string& classTty) {
  const std::string root = classTty + "/../..";
  return resolvedPath(root).value_or(lexicallyNormal(root));
}

std::vector<PortEntry> portEntries(const std::string& classTty) {
  std::vector<PortEntry> found;
  const std::string sysRoot = sysRootOf(classTty);
  for (std::string& name : directoryNames(classTty)) {
    const std::string entry = joinPath(classTty, name);
    const std::string device = entry + "/device";
    if (!pathExists(device + "/driver") || isEmptyUartSlot(entry)) continue;
    std::optional<std::string> resolved = resolvedPath(device);
    if (!resolved) continue;
    const bool onUsb = isOnUsb(*resolved, sysRoot);
    found.push_back({std::move(name), onUsb, std::move(*resolved)});
  }
  std::sort(found.begin(), found.end(), [](const PortEntry& a, const PortEntry& b) {
    if (a.onUsb != b.onUsb) return !a.onUsb;
    return naturalLess(a.name, b.name);
  });
  return found;
}

std::vector<std::string> PortTable::ports() const {
  std::vector<std::string> names;
  for (PortEntry& entry : portEntries(roots_.sysClassTty)) names.push_back(std::move(entry.name));
  return names;
}

std::string PortTable::devicePath(int comNumber) const {
  const std::vector<std::string> names = ports();
  if (comNumber < 1 || static_cast<std::size_t>(comNumber) > names.size()) return "";
  return joinPath(roots_.dev, names[comNumber - 1]);
}

}  // namespace kova
