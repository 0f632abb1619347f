#pragma once

// The output of --list-ports: the COM table as the program numbers it, one
// line per port.

#include <string>
#include <vector>

#include "serial/port_table.h"

namespace kova {

// One line per port, the columns aligned: "COM1", the device path, the
// driver, "console" where the kernel's console is, and for USB the vendor:product ids, the product
// name in double quotes and the /dev/serial/by-id link, each where known. "" for no port.
std::string portListText(const std::vector<PortDescription>& ports);

}  // namespace kova
