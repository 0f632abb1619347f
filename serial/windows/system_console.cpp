// The system console on Windows: the console is a window, never a COM port,
// so no port is refused for being it. A COM name has no links to resolve.

#include "serial/port_table.h"

namespace kova {

std::vector<std::string> PortTable::consoleNames() const {
  return {};
}

std::string PortTable::systemConsoleOf(const std::string& /*path*/) const {
  return "";
}

std::string PortTable::resolvedDevice(const std::string& path) {
  return path;
}

}  // namespace kova
