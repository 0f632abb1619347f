#include "serial/port_hint.h"

#include "serial/transmit.h"

namespace kova {
namespace {

constexpr std::string_view kLook = " (kova4 --list-ports lists the ports)";

std::string com(int number) {
  return "COM" + std::to_string(number);
}

// "COM1 (/dev/ttyS0)"
std::string named(const PortDescription& port) {
  return com(port.comNumber) + " (" + port.devicePath + ")";
}

// "no serial port", "only COM1 (/dev/ttyS0)", "COM1 (...) and COM2 (...)", ...
std::string machinePorts(const std::vector<PortDescription>& ports) {
  if (ports.empty()) return "no serial port";
  if (ports.size() == 1) return "only " + named(ports.front());
  std::string text;
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (i > 0) text += i + 1 == ports.size() ? " and " : ", ";
    text += named(ports[i]);
  }
  return text;
}

// The COM number the port text names (1 or 2), 0 when it names none.
int comNumberOf(std::string_view portText) {
  if (portText == "1") return 1;
  if (portText == "2") return 2;
  return 0;
}

const PortDescription* portNumbered(const std::vector<PortDescription>& ports, int number) {
  for (const PortDescription& port : ports) {
    if (port.comNumber == number) return &port;
  }
  return nullptr;
}

std::string heldOrClosed(std::string_view user) {
  const std::string who = user.empty() ? std::string("you are") : std::string(user) + " is";
  const std::string name = user.empty() ? std::string("USER") : std::string(user);
  return "another program holds it, or " + who +
         " not in the dialout group (as root: usermod -aG dialout " + name + ", then log in again)";
}

std::string badFileName(const PortRequest& request, const std::vector<PortDescription>& ports) {
  return "kova4: line 1 of the setup file reads \"" + request.portText +
         "\", which names no port: it must be 1 for COM1 or 2 for COM2, and --port DEVICE opens "
         "any other; this machine has " +
         machinePorts(ports) + std::string(kLook);
}

// "COM1 (/dev/ttyS0)" for a COM port that is `device`, the --port device as given.
std::string askedPort(const PortRequest& request, const std::string& device) {
  if (request.device) return *request.device;
  const int number = comNumberOf(request.portText);
  return number == 0 ? device : com(number) + " (" + device + ")";
}

std::string deviceUnavailable(const PortRequest& request,
                              const std::vector<PortDescription>& ports) {
  if (const std::optional<DeviceRefusal>& refused = request.deviceRefused) {
    const std::string port = askedPort(request, refused->device);
    const std::string what =
        request.detailWritten ? port + " is no serial port" : port + ": " + refused->reason;
    return "kova4: " + what + "; it was not opened, and this machine has " + machinePorts(ports) +
           std::string(kLook);
  }
  if (request.device) {
    return "kova4: " + *request.device +
           " could not be opened as a serial port; this machine has " + machinePorts(ports) +
           std::string(kLook);
  }
  const int number = comNumberOf(request.portText);
  if (const PortDescription* port = portNumbered(ports, number)) {
    return "kova4: " + com(number) + " is " + port->devicePath +
           " on this machine, and it could not be opened: was it unplugged?" + std::string(kLook);
  }
  if (ports.empty()) {
    return "kova4: " + com(number) + " is not on this machine: it has no serial port" +
           std::string(kLook);
  }
  return "kova4: " + com(number) + " is not on this machine, which has " + machinePorts(ports) +
         std::string(kLook);
}

std::string deviceTimeout(const PortRequest& request, const std::vector<PortDescription>& ports) {
  std::string what = request.device ? *request.device : com(comNumberOf(request.portText));
  if (!request.device) {
    if (const PortDescription* port = portNumbered(ports, comNumberOf(request.portText))) {
      what = askedPort(request, port->devicePath);
    }
  }
  return "kova4: " + what + " took no byte for " + std::to_string(kPortStallLimit.count() / 1000) +
         " s: an adapter that hangs, or a port its driver holds back; unplug the adapter and "
         "plug it in again, or try another port" +
         std::string(kLook);
}

std::string permissionDenied(const PortRequest& request, const std::vector<PortDescription>& ports,
                             std::string_view user) {
  std::string what;
  if (request.device) {
    what = *request.device;
  } else {
    const int number = comNumberOf(request.portText);
    const PortDescription* port = portNumbered(ports, number);
    what = port != nullptr ? com(number) + " is " + port->devicePath + " on this machine, and it"
                           : com(number);
  }
  return "kova4: " + what + " could not be taken: " + heldOrClosed(user) + std::string(kLook);
}

}  // namespace

std::string systemConsoleDetail(std::string_view port, std::string_view tty) {
  const std::string name(tty);
  return std::string(port) +
         " is the system console: the kernel writes its messages there and a login prompt may "
         "read from it, so the program leaves it alone. To free it, turn the serial console off: "
         "on a Raspberry Pi with raspi-config (Interface Options, Serial Port: no login shell "
         "over serial) or by removing console=serial0,115200 from cmdline.txt; elsewhere by "
         "removing console=" +
         name + " from the kernel command line and running systemctl disable serial-getty@" + name +
         "; then restart the machine.";
}

std::string portStopHint(ErrorCode code, const PortRequest& request,
                         const std::vector<PortDescription>& ports, std::string_view user) {
  std::string line;
  switch (code) {
    case ErrorCode::kBadFileName:
      line = badFileName(request, ports);
      break;
    case ErrorCode::kDeviceUnavailable:
      if (request.consoleRefused) {
        return "kova4: " +
               systemConsoleDetail(askedPort(request, request.consoleRefused->device),
                                   request.consoleRefused->tty) +
               "\n";
      }
      line = deviceUnavailable(request, ports);
      break;
    case ErrorCode::kPermissionDenied:
      line = permissionDenied(request, ports, user);
      break;
    case ErrorCode::kDeviceTimeout:
      line = deviceTimeout(request, ports);
      break;
    default:
      return "";
  }
  return line + ".\n";
}

}  // namespace kova
