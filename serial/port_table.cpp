#include "serial/port_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "serial/natural_order.h"
#include "serial/port_entries.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

// The kernel lists UART slots (ttyS0-ttyS31) whether or not a UART is
// behind them; their `type` attribute reads 0 (PORT_UNKNOWN) when none is.
bool isEmptyUartSlot(const fs::path& entry) {
  std::ifstream typeFile(entry / "type");
  if (!typeFile) return false;
  std::string type;
  typeFile >> type;
  return type == "0";
}

// A USB serial device sits below a USB bus, whose root hub device is "usbN".
bool isUsbBusName(const std::string& component) {
  return component.size() > 3 && component.compare(0, 3, "usb") == 0 &&
         std::all_of(component.begin() + 3, component.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool isOnUsb(const fs::path& devicePath, const fs::path& sysRoot) {
  const fs::path below = devicePath.lexically_relative(sysRoot);
  const fs::path& examined = below.empty() ? devicePath : below;
  return std::any_of(examined.begin(), examined.end(),
                     [](const fs::path& part) { return isUsbBusName(part.string()); });
}

}  // namespace

fs::path sysRootOf(const fs::path& classTty) {
  std::error_code rootError;
  return fs::weakly_canonical(classTty / ".." / "..", rootError);
}

std::vector<PortEntry> portEntries(const fs::path& classTty) {
  std::vector<PortEntry> found;
  const fs::path sysRoot = sysRootOf(classTty);
  // Stepped with an error code: a directory that cannot be read further ends
  // the list instead of throwing past the program's stops.
  std::error_code error;
  for (fs::directory_iterator it(classTty, error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const fs::path device = entry.path() / "device";
    std::error_code linkError;
    if (!fs::exists(device / "driver", linkError) || isEmptyUartSlot(entry.path())) continue;
    const fs::path resolved = fs::canonical(device, linkError);
    if (linkError) continue;
    found.push_back({entry.path().filename().string(), isOnUsb(resolved, sysRoot), resolved});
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
  return (fs::path(roots_.dev) / names[comNumber - 1]).string();
}

}  // namespace kova
