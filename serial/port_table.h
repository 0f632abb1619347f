#pragma once

// The machine's serial ports in the order COM1, COM2, ... are given: ports
// not on a USB bus first, then USB ports, each group in natural name order.
// Read from sysfs; no device is opened.

#include <string>
#include <utility>
#include <vector>

namespace kova {

// What the machine tells about one port, for listing it. Read from sysfs and
// /dev/serial/by-id; no device is opened.
struct PortDescription {
  int comNumber = 0;       // 1 for COM1
  std::string name;        // "ttyUSB0"
  std::string devicePath;  // under PortTableRoots::dev
  std::string driver;      // the hardware's driver: "ftdi_sio", "serial8250", "pl011" ...
  bool onUsb = false;
  std::string usbId;           // vendor:product, "0403:6001"; empty when unknown or not on USB
  std::string product;         // the USB device's product name, when it gives one
  std::string byIdPath;        // the /dev/serial/by-id link to it, when there is one
  bool systemConsole = false;  // the kernel's console is on it
};

struct PortTableRoots {
  std::string sysClassTty = "/sys/class/tty";  // its sysfs root also holds dev/char
  std::string dev = "/dev";
  std::string procDevices = "/proc/devices";  // the drivers by device number
};

// What a look at a device path found, before anything opened it.
struct DeviceLook {
  int error = 0;        // the errno of a look that failed (ENOENT ...); 0 when it worked
  std::string refusal;  // why it is no port to open ("a FIFO, not a serial port"); "" when none
};

class PortTable {
 public:
  explicit PortTable(PortTableRoots roots = {}) : roots_(std::move(roots)) {}

  // Names such as "ttyS0", "ttyUSB0", COM1 first.
  std::vector<std::string> ports() const;
  // The device path of COMn (n counted from 1), or "" when there is none.
  std::string devicePath(int comNumber) const;
  // The ports in the order of ports(), with their drivers and USB details.
  std::vector<PortDescription> describePorts() const;
  // The ttys the kernel's console writes to, from <class>/console/active
  // ("tty0 ttyS0"); none when the kernel does not say.
  std::vector<std::string> consoleNames() const;
  // Which of them the device at `path` (a /dev/serial/by-id link, say) is:
  // its name ("ttyS0") when it has the same device number as one of their
  // nodes or is the same file once links are resolved, "" when it is none.
  // Nothing is opened.
  std::string systemConsoleOf(const std::string& path) const;
  // The device `path` leads to once links are resolved (a by-id link's
  // /dev/ttyUSB0), or `path` itself when it leads nowhere.
  static std::string resolvedDevice(const std::string& path);
  // The name that stays the device's own across plugging and booting: its
  // /dev/serial/by-id link (the first by name when there are several) where
  // there is one, else `path` itself (on Windows, the COM name: "COM7" for
  // "\\.\COM7").
  std::string stableName(const std::string& path) const;
  // Looks at the device `path` leads to without opening it: it must be a
  // character device whose driver is a terminal driver (its sysfs entry in
  // the tty class, or a pseudo-terminal slave, which has none), and neither a
  // pseudo-terminal master, the controlling terminal nor the console device.
  DeviceLook lookAt(const std::string& path) const;
  const PortTableRoots& roots() const { return roots_; }

 private:
  PortTableRoots roots_;
};

}  // namespace kova
