// PortTable::lookAt on Windows: a COM name or a pipe names no file to look
// at beforehand; what is not a port is refused by the open's own checks.

#include "serial/port_table.h"

namespace kova {

DeviceLook PortTable::lookAt(const std::string& /*path*/) const {
  return {};
}

}  // namespace kova
