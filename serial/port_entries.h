#pragma once

// The serial ports of a sysfs tty class directory, in COM order, with what
// the port table and its listing both need: the name, whether the port is on
// a USB bus, and its device directory.

#include <string>
#include <vector>

namespace kova {

struct PortEntry {
  std::string name;  // "ttyUSB0"
  bool onUsb = false;
  std::string device;  // the resolved <class>/<name>/device
};

// Ports not on a USB bus first, then USB ports, each group in natural name order.
std::vector<PortEntry> portEntries(const std::string& classTty);

// The root of the sysfs tree that holds `classTty` (<root>/class/tty), resolved.
std::string sysRootOf(const std::string& classTty);

}  // namespace kova
