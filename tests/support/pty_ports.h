#pragma once

// Stand-ins for the machine's serial ports, shared by the serial, controller
// and end-to-end tests and the benchmarks: pseudo-terminal pairs, fake sysfs
// and /dev trees, and the two together. No real serial device is ever named.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "serial/port_table.h"
#include "support/temp_dir.h"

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
  // Output on the port stops (as after an XOFF) or goes on again: writes to
  // it find no room meanwhile.
  void stopOutput(bool stopped);

 private:
  int master_ = -1;
  int keepOpen_ = -1;  // holds the slave open so data stays readable after the link closes
  std::string slavePath_;
};

// A temporary /sys/class/tty and /dev pair for PortTable.
class FakeSysfs {
 public:
  FakeSysfs() { makeTree(); }
  // The tree at `root`, made afresh: for a program built to look there.
  explicit FakeSysfs(std::string root) : root_(std::move(root)) { makeTree(); }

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
  void makeTree();

  TempDir root_;
};

// A fake tree whose ports are pseudo-terminals: each named port is a PtyPair
// whose slave the tree's /dev entry leads to. Names starting with "ttyUSB" or
// "ttyACM" sit on a USB bus, the others are built-in UARTs.
class PtyPorts {
 public:
  explicit PtyPorts(const std::vector<std::string>& names = {"ttyUSB0"});
  // The tree at `root`, made afresh: for a program built to look there.
  PtyPorts(std::string root, const std::vector<std::string>& names);

  // The unit's end of port `index` (in the order named).
  PtyPair& port(std::size_t index = 0) { return *ports_.at(index); }
  std::size_t size() const { return ports_.size(); }
  PortTable table() const { return PortTable(sysfs_.roots()); }

 private:
  void addPorts(const std::vector<std::string>& names);

  FakeSysfs sysfs_;
  std::vector<std::unique_ptr<PtyPair>> ports_;
};

}  // namespace kova::test
