// Time of one writeLine of a frequency command over a pseudo-terminal whose
// far end is drained by a reader thread, as a unit takes the bytes. Prints
// the median and the 99th percentile in microseconds.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "serial/serial_link.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCalls = 20000;

// A sysfs and /dev tree with one built-in port whose device is `slavePath`.
std::string makeFakeTree(const std::string& slavePath) {
  std::string root = (fs::temp_directory_path() / "kova-serial-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return "";
  const fs::path device = fs::path(root) / "sys/devices/pnp0/uart0";
  fs::create_directories(device / "driver");  // stands for the bound driver
  fs::create_directories(fs::path(root) / "sys/class/tty/ttyS0");
  fs::create_directory_symlink("../../../devices/pnp0/uart0",
                               fs::path(root) / "sys/class/tty/ttyS0/device");
  fs::create_directories(fs::path(root) / "dev");
  fs::create_symlink(slavePath, fs::path(root) / "dev/ttyS0");
  return root;
}

void drain(int master, const std::atomic<bool>& stop) {
  char buffer[4096];
  pollfd entry{master, POLLIN, 0};
  while (!stop.load()) {
    if (::poll(&entry, 1, 50) > 0 && ::read(master, buffer, sizeof buffer) < 0) break;
  }
}

double percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[index];
}

}  // namespace

int main() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  const std::string root = makeFakeTree(::ptsname(master));
  if (root.empty()) return 1;

  std::atomic<bool> stop{false};
  std::thread reader(drain, master, std::cref(stop));
  std::vector<double> micros;
  micros.reserve(kCalls);
  {
    kova::SerialLink link(kova::PortTable({root + "/sys/class/tty", root + "/dev"}), [] {});
    link.open("1");
    for (int i = 0; i < kCalls; ++i) {
      const auto start = std::chrono::steady_clock::now();
      link.writeLine("F=2ABB4D86");
      const auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    link.close();
  }
  stop = true;
  reader.join();
  ::close(master);
  fs::remove_all(root);

  std::printf("writeLine of one command (11 bytes), %d calls over a pseudo-terminal\n", kCalls);
  std::printf("  median %.1f us\n", percentile(micros, 0.5));
  std::printf("  p99    %.1f us\n", percentile(micros, 0.99));
  std::printf("  max    %.1f us\n", percentile(micros, 1.0));
  std::printf("  target: median and p99 <= 100 us\n");
  return 0;
}
