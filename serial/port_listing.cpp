// PortTable::describePorts: what sysfs and /dev/serial/by-id say about each
// port of the table, for listing them. Nothing here opens a device.

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "serial/port_entries.h"
#include "serial/port_table.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

// The first line of a sysfs attribute, without its line end; "" when unreadable.
std::string attribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
    line.pop_back();
  }
  return line;
}

bool isBelow(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// A USB serial port's tty device sits below its interface, which sits below
// the USB device that carries idVendor, idProduct and product.
void readUsbDetails(const fs::path& device, const fs::path& sysRoot, PortDescription& port) {
  for (fs::path at = device; isBelow(at, sysRoot); at = at.parent_path()) {
    std::error_code error;
    if (!fs::exists(at / "idVendor", error)) continue;
    const std::string vendor = attribute(at / "idVendor");
    const std::string product = attribute(at / "idProduct");
    if (!vendor.empty() && !product.empty()) port.usbId = vendor + ":" + product;
    port.product = attribute(at / "product");
    return;
  }
}

// The by-id link whose target is the port's device node: udev writes them
// relative ("../../ttyUSB0"); an absolute target counts the same.
std::string byIdLinkTo(const fs::path& devDirectory, const std::string& name) {
  const fs::path byId = devDirectory / "serial" / "by-id";
  const fs::path node = (devDirectory / name).lexically_normal();
  std::error_code error;
  std::string found;
  for (fs::directory_iterator it(byId, error), end; !error && it != end; it.increment(error)) {
    std::error_code linkError;
    const fs::path target = fs::read_symlink(it->path(), linkError);
    if (linkError) continue;
    const fs::path resolved = target.is_absolute() ? target : byId / target;
    // Of several links to one port (an adapter can have two names), the first by name.
    if (resolved.lexically_normal() == node && (found.empty() || it->path().string() < found)) {
      found = it->path().string();
    }
  }
  return found;
}

}  // namespace

std::vector<PortDescription> PortTable::describePorts() const {
  const fs::path sysRoot = sysRootOf(roots_.sysClassTty);
  std::vector<PortDescription> described;
  for (const PortEntry& entry : portEntries(roots_.sysClassTty)) {
    PortDescription port;
    port.comNumber = static_cast<int>(described.size()) + 1;
    port.name = entry.name;
    port.devicePath = (fs::path(roots_.dev) / entry.name).string();
    std::error_code error;
    port.driver = fs::canonical(entry.device / "driver", error).filename().string();
    port.onUsb = entry.onUsb;
    if (port.onUsb) readUsbDetails(entry.device, sysRoot, port);
    port.byIdPath = byIdLinkTo(roots_.dev, entry.name);
    described.push_back(std::move(port));
  }
  return described;
}

}  // namespace kova
