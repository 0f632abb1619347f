// PortTable::describePorts: what sysfs and /dev/serial/by-id say about each
// port of the table, for listing them. Nothing here opens a device.

#include <algorithm>

#include "serial/port_entries.h"
#include "serial/port_table.h"
#include "serial/posix/paths.h"

namespace kova {
namespace {

// The last part of the resolved link `path`, "" when it leads nowhere.
std::string linkedName(const std::string& path) {
  const std::optional<std::string> resolved = resolvedPath(path);
  return resolved ? baseName(*resolved) : std::string();
}

// The driver of the hardware behind a tty. On kernels with the serial core's
// own bus (serial-base), a UART's tty device is a "port" device below a
// "ctrl" device, both bound to the core's drivers; the UART's driver
// (serial8250, pl011, ...) is bound to the device above them. Other ttys
// (USB adapters) are bound to their hardware driver directly.
std::string hardwareDriver(const std::string& device, const std::string& sysRoot) {
  const std::string own = linkedName(joinPath(device, "driver"));
  std::string at = device;
  while (linkedName(joinPath(at, "subsystem")) == "serial-base") {
    at = parentPath(at);
    if (!isBelow(at, sysRoot)) return own;
  }
  if (at == device) return own;
  const std::string driver = linkedName(joinPath(at, "driver"));
  return driver.empty() ? own : driver;
}

// A USB serial port's tty device sits below its interface, which sits below
// the USB device that carries idVendor, idProduct and product.
void readUsbDetails(const std::string& device, const std::string& sysRoot, PortDescription& port) {
  for (std::string at = device; isBelow(at, sysRoot); at = parentPath(at)) {
    if (!pathExists(joinPath(at, "idVendor"))) continue;
    const std::string vendor = firstLine(joinPath(at, "idVendor"));
    const std::string product = firstLine(joinPath(at, "idProduct"));
    if (!vendor.empty() && !product.empty()) port.usbId = vendor + ":" + product;
    port.product = firstLine(joinPath(at, "product"));
    return;
  }
}

// The by-id link whose target is the port's device node: udev writes them
// relative ("../../ttyUSB0"); an absolute target counts the same.
std::string byIdLinkTo(const std::string& devDirectory, const std::string& name) {
  const std::string byId = joinPath(devDirectory, "serial/by-id");
  const std::string node = lexicallyNormal(joinPath(devDirectory, name));
  std::string found;
  for (const std::string& link : directoryNames(byId)) {
    const std::string path = joinPath(byId, link);
    const std::optional<std::string> target = linkTarget(path);
    if (!target) continue;
    const std::string resolved = target->starts_with('/') ? *target : joinPath(byId, *target);
    // Of several links to one port (an adapter can have two names), the first by name.
    if (lexicallyNormal(resolved) == node && (found.empty() || path < found)) found = path;
  }
  return found;
}

}  // namespace

std::vector<PortDescription> PortTable::describePorts() const {
  const std::string sysRoot = sysRootOf(roots_.sysClassTty);
  const std::vector<std::string> consoles = consoleNames();
  std::vector<PortDescription> described;
  for (const PortEntry& entry : portEntries(roots_.sysClassTty)) {
    PortDescription port;
    port.comNumber = static_cast<int>(described.size()) + 1;
    port.name = entry.name;
    port.devicePath = joinPath(roots_.dev, entry.name);
    port.driver = hardwareDriver(entry.device, sysRoot);
    port.onUsb = entry.onUsb;
    if (port.onUsb) readUsbDetails(entry.device, sysRoot, port);
    port.byIdPath = byIdLinkTo(roots_.dev, entry.name);
    port.systemConsole = std::find(consoles.begin(), consoles.end(), entry.name) != consoles.end();
    described.push_back(std::move(port));
  }
  return described;
}

std::string PortTable::stableName(const std::string& path) const {
  const std::optional<std::string> device = resolvedPath(path);
  if (!device) return path;
  const std::string byId = joinPath(roots_.dev, "serial/by-id");
  std::string found;
  for (const std::string& link : directoryNames(byId)) {
    const std::string candidate = joinPath(byId, link);
    if (resolvedPath(candidate) == device && (found.empty() || candidate < found))
      found = candidate;
  }
  return found.empty() ? path : found;
}

}  // namespace kova
