/*
 * Pairs the path to open with the resolved name to show.
 */
#include "controller/port_device.h"

#include "serial/port_table.h"

namespace kova {

PortDevice portDeviceAt(const std::string& path) {
  return PortDevice{path, PortTable::resolvedDevice(path)};
}

}  // namespace kova
