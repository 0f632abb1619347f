// The key decoder's rate on long input: sequences and strings of 100, 200
// and 400 KB, read in 4 KB pieces as the console reads them. Time in
// proportion to length shows as the same rate at every size and a time
// ratio near 4 from 100 KB to 400 KB. Prints figures; the budgets are
// targets, not pass/fail.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Shape {
  const char* name;
  std::function<std::string(std::size_t)> make;  // input of about this many bytes
};

std::string repeated(std::string_view unit, std::size_t size) {
  std::string out;
  out.reserve(size + unit.size());
  while (out.size() < size) out += unit;
  return out;
}

// Seconds to decode `input` in 4 KB reads, best of a few runs.
double decodeSeconds(const std::string& input) {
  double best = 1e9;
  for (int run = 0; run < 7; ++run) {
    kova::KeyDecoder decoder;
    std::vector<kova::KeyEvent> out;
    out.reserve(input.size());
    const auto begin = Clock::now();
    for (std::size_t at = 0; at < input.size(); at += 4096) {
      decoder.feed(std::string_view(input).substr(at, 4096), 0, out);
      decoder.elapse(0, out);
    }
    decoder.elapse(kova::KeyDecoder::kEscapeWaitMs, out);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - begin).count());
    if (out.size() > input.size()) std::printf("more keys than bytes\n");
  }
  return best;
}

}  // namespace

int main() {
  const Shape shapes[] = {
      {"CSI, unfinished parameters", [](std::size_t n) { return "\x1b[" + repeated("1;", n); }},
      {"CSI ended by its final byte", [](std::size_t n) { return "\x1b[" + repeated("12;", n) + "m"; }},
      {"OSC string ended by BEL", [](std::size_t n) { return "\x1b]52;c;" + repeated("TWFu", n) + "\x07"; }},
      {"DCS with ESCs inside", [](std::size_t n) { return "\x1bP" + repeated("ab\x1b" "c", n) + "\x1b\\"; }},
      {"unfinished 8-bit APC", [](std::size_t n) { return "\x9f" + repeated("x", n); }},
      {"X10 mouse reports", [](std::size_t n) { return repeated("\x1b[M !!", n); }},
      {"typed text, UTF-8", [](std::size_t n) { return repeated("12345\xc3\xa9", n); }},
      {"key sequences", [](std::size_t n) { return repeated("\x1b[A\x1bOP\x1b[15;5~", n); }},
  };
  constexpr std::size_t kKiB = 1024;
  std::printf("key decoder, 4 KB reads (budget: 200 KB in under 20 ms, time ratio 400 KB / 100 KB under 5)\n");
  for (const Shape& shape : shapes) {
    double seconds[3] = {};
    const std::size_t sizes[3] = {100 * kKiB, 200 * kKiB, 400 * kKiB};
    for (int i = 0; i < 3; ++i) seconds[i] = decodeSeconds(shape.make(sizes[i]));
    std::printf("  %-32s 200 KB: %7.3f ms, %6.0f MB/s; 400 KB / 100 KB time ratio %.2f\n", shape.name,
                seconds[1] * 1e3, static_cast<double>(sizes[1]) / seconds[1] / 1e6,
                seconds[2] / seconds[0]);
  }
  return 0;
}
