#pragma once

// The line on standard error after the fatal report of a port that could not
// be opened has ended the program: what the port meant on this machine, or
// that it has no serial port, and where to look next.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serial/port_table.h"
#include "serial/serial_link.h"
#include "stop/error_code.h"

namespace kova {

// What the program was asked to open.
struct PortRequest {
  std::string portText;               // line 1 of the setup file: COM1 or COM2
  std::optional<std::string> device;  // --port DEVICE, which the port text then does not name
  std::optional<ConsoleRefusal> consoleRefused = {};  // when the system console was refused
  std::optional<DeviceRefusal> deviceRefused = {};    // when it was no terminal port
  // The stop's detail is written before the hint (the script modes): the
  // hint does not repeat why the device was refused.
  bool detailWritten = false;
};

// Why a port the kernel's console is on was refused, and how to free it, as
// one sentence. `port` names it as the user asked for it ("COM1 (/dev/ttyS0)"
// or the --port device), `tty` is its kernel name ("ttyS0").
std::string systemConsoleDetail(std::string_view port, std::string_view tty);

// The hint for "Bad file name", "Device unavailable" (the system console's
// note, or why the device is no port, when that was the reason) and
// "Permission denied" at the port's open, and for "Device timeout" (a port
// that took no byte), one line with its line
// end; "" for any other stop. `ports` is the machine's port table, `user` the name to add to the
// dialout group.
std::string portStopHint(ErrorCode code, const PortRequest& request,
                         const std::vector<PortDescription>& ports, std::string_view user);

}  // namespace kova
