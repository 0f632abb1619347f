#pragma once

// The machine's serial ports in the order COM1, COM2, ... are given: ports
// not on a USB bus first, then USB ports, each group in natural name order.
// Read from sysfs; no device is opened.

#include <string>
#include <vector>

namespace kova {

struct PortTableRoots {
  std::string sysClassTty = "/sys/class/tty";
  std::string dev = "/dev";
};

class PortTable {
 public:
  explicit PortTable(PortTableRoots roots = {}) : roots_(std::move(roots)) {}

  // Names such as "ttyS0", "ttyUSB0", COM1 first.
  std::vector<std::string> ports() const;
  // The device path of COMn (n counted from 1), or "" when there is none.
  std::string devicePath(int comNumber) const;

 private:
  PortTableRoots roots_;
};

}  // namespace kova
