// Time of one writeLine of a frequency command over a pseudo-terminal whose
// far end is drained by a reader thread, as a unit takes the bytes. Prints
// the median and the 99th percentile in microseconds.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "serial/serial_link.h"
#include "support/pty_ports.h"

namespace {

constexpr int kCalls = 20000;

void drain(int master, const std::atomic<bool>& stop) {
  char buffer[4096];
  pollfd entry{master, POLLIN, 0};
  while (!stop.load()) {
    if (::poll(&entry, 1, 50) > 0 && ::read(master, buffer, sizeof buffer) < 0 && errno != EAGAIN) {
      break;
    }
  }
}

double percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[index];
}

}  // namespace

int main() {
  // One built-in port whose device is a pseudo-terminal; the thread reads its far end.
  kova::test::PtyPorts ports({"ttyS0"});
  const int master = ports.port().master();

  std::atomic<bool> stop{false};
  std::thread reader(drain, master, std::cref(stop));
  std::vector<double> micros;
  micros.reserve(kCalls);
  {
    kova::SerialLink link(ports.table(), [] {});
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

  std::printf("writeLine of one command (11 bytes), %d calls over a pseudo-terminal\n", kCalls);
  std::printf("  median %.1f us\n", percentile(micros, 0.5));
  std::printf("  p99    %.1f us\n", percentile(micros, 0.99));
  std::printf("  max    %.1f us\n", percentile(micros, 1.0));
  std::printf("  target: median and p99 <= 100 us\n");
  return 0;
}
