#pragma once

// Stands for the frequency standard: a pseudo-terminal whose slave side the
// program's port table finds as a USB serial port in the test tree (a fake
// sysfs and /dev under the end-to-end root). Nothing here touches a real
// serial device.

#include <chrono>
#include <string>
#include <vector>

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
  // When the first byte after `sinceCount` bytes arrived (for benchmarks).
  std::chrono::steady_clock::time_point lastArrival(std::size_t index = 0) const;
  // Closes the far end of port `index` (the adapter pulled out).
  void unplug(std::size_t index = 0);
  int masterFd(std::size_t index = 0) const { return ports_[index].master; }
  // How many times the program has opened and closed port `index` so far.
  int opens(std::size_t index = 0);
  int closes(std::size_t index = 0);

 private:
  struct Port {
    std::string name;
    int master = -1;
    std::string received;
    std::chrono::steady_clock::time_point lastArrival{};
    int watch = -1;  // inotify watch on the slave device
    int opens = 0;
    int closes = 0;
  };
  void readNotifications();
  void drain(Port& port);

  std::string root_;
  std::vector<Port> ports_;
  int inotify_ = -1;
};

}  // namespace kova::e2e
