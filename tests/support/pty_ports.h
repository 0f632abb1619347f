#pragma once

// Stand-ins for the machine's serial ports, shared by the serial and
// controller tests: pseudo-terminal pairs and fake sysfs and /dev trees. No
// real serial device is ever named.

#include <optional>
#include <string>

#include "serial/port_table.h"

namespace kova::test {

// A pseudo-terminal pair. The slave stands for the port; the master, whose
// line discipline passes every byte unchanged, is the unit's end of the line.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  int master() const { return master_; }
  // Everything that arrives until the line has been quiet for `quietMs`.
  std::string readAvailable(int quietMs = 100);
  // The unit goes away: its end of the line closes.
  void closeMaster();

 private:
  int master_ = -1;
  int keepOpen_ = -1;  // holds the slave open so data stays readable after the link closes
  std::string slavePath_;
};

// A temporary /sys/class/tty and /dev pair for PortTable.
class FakeSysfs {
 public:
  FakeSysfs();
  ~FakeSysfs();
  FakeSysfs(const FakeSysfs&) = delete;
  FakeSysfs& operator=(const FakeSysfs&) = delete;

  // A tty entry whose device lies at <root>/devices/<devicePath>, bound to
  // `driver` (none: unbound), with a `type` attribute when one is given.
  void addPort(const std::string& name, const std::string& devicePath,
               std::optional<std::string> type = std::nullopt,
               std::optional<std::string> driver = "serial");
  // A tty entry with no device at all, as virtual consoles have.
  void addVirtual(const std::string& name);
  // <dev>/<name> becomes a symbolic link to `target`.
  void linkDevice(const std::string& name, const std::string& target);

  void addBuiltIn(const std::string& name) { addPort(name, "pnp0/" + name + "-uart", "4", "port"); }
  void addUsb(const std::string& name, int bus = 1) {
    const std::string b = std::to_string(bus);
    addPort(name, "pci0000:00/0000:00:14.0/usb" + b + "/" + b + "-1/" + b + "-1:1.0/" + name,
            std::nullopt, "usbserial");
  }

  PortTableRoots roots() const;

 private:
  std::string root_;
};

}  // namespace kova::test
