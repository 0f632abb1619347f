#pragma once

// Stands for the frequency standard: pseudo-terminal ports that the
// program's port table finds in the test tree (a fake sysfs and /dev under
// the end-to-end root), with what arrived on each and how often the program
// opened and closed it. Nothing here touches a real serial device.

#include <chrono>
#include <string>
#include <vector>

#include "support/pty_ports.h"

namespace kova::e2e {

class FakeUnit {
 public:
  // ports: the tty names to create, in any order ("ttyUSB0", "ttyS0", ...);
  // names starting with "ttyUSB" or "ttyACM" sit on a USB bus.
  explicit FakeUnit(std::string root, std::vector<std::string> ports = {"ttyUSB0"});
  ~FakeUnit();
  FakeUnit(const FakeUnit&) = delete;
  FakeUnit& operator=(const FakeUnit&) = delete;

  // Everything received on port `index` so far.
  const std::string& received(std::size_t index = 0);
  // Waits until at least `count` bytes have arrived on port `index`.
  bool waitBytes(std::size_t count, int timeoutMs = 5000, std::size_t index = 0);
  // When the most recent bytes arrived on port `index` (for benchmarks).
  std::chrono::steady_clock::time_point lastArrival(std::size_t index = 0) const;
  // Closes the far end of port `index` (the adapter pulled out).
  void unplug(std::size_t index = 0);
  // Stops output on port `index`, or lets it go on: the program's writes
  // find no room meanwhile, as on a line held by flow control.
  void holdLine(bool held, std::size_t index = 0) { ports_.port(index).stopOutput(held); }
  // How many times the program has opened and closed port `index` so far.
  int opens(std::size_t index = 0);
  int closes(std::size_t index = 0);
  // The kernel's console goes to the ports at these indexes.
  void makeConsole(const std::vector<std::size_t>& indexes) { ports_.makeConsole(indexes); }
  // The unit's end of port `index`, for a test that answers on the line.
  int masterFd(std::size_t index = 0) { return ports_.port(index).master(); }

 private:
  struct Arrivals {
    std::string received;
    std::chrono::steady_clock::time_point last{};
    int watch = -1;  // inotify watch on the port's slave device
    int opens = 0;
    int closes = 0;
  };
  void readNotifications();
  void drain(std::size_t index);

  test::PtyPorts ports_;
  std::vector<Arrivals> arrivals_;
  int inotify_ = -1;
};

}  // namespace kova::e2e
