/*
 * Pairs a path with its resolved form, or itself when unresolvable.
 */
#include "app/port_device.h"

#include "serial/posix_paths.h"

namespace kova {

PortDevice portDeviceAt(const std::string& path) {
  return PortDevice{path, resolvedPath(path).value_or(path)};
}

}  // namespace kova
