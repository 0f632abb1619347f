#pragma once

// The serial device given by path on the command line (--port), as the
// program opens it and names it on the main screen.

#include <string>

#include "controller/controller.h"

namespace kova {

// Opens `path` as given; names the device it leads to (a /dev/serial/by-id
// link names its ttyUSBn), or `path` itself when that cannot be resolved.
PortDevice portDeviceAt(const std::string& path);

}  // namespace kova
