// PortTable::lookAt on Windows: a COM name names no file to look at
// beforehand; what is not a COM port name is refused by the serial
// platform's name check (serial/windows_port_path.h), before any open.

#include "serial/port_table.h"

namespace kova {

DeviceLook PortTable::lookAt(const std::string& /*path*/) const {
  return {};
}

}  // namespace kova
