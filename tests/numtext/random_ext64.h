#pragma once

// Seeded random operands for the arithmetic tests, shaped to reach the
// rounding corners: dense significands, sparse ones (whose products land
// exactly half way at bit 64 or carry into a new power of two), and runs of
// ones next to a power of two.

#include <cstdint>
#include <random>

namespace kova::test {

class RandomSignificands {
 public:
  explicit RandomSignificands(std::uint64_t seed) : random_(seed) {}

  // A normalized significand (bit 63 set).
  std::uint64_t next() {
    constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    switch (random_() % 4) {
      case 0: {  // a few bits set: exact ties and short products
        std::uint64_t value = kTop;
        for (int bits = static_cast<int>(random_() % 4); bits > 0; --bits)
          value |= std::uint64_t{1} << (random_() % 63);
        return value;
      }
      case 1: {  // just below or above a power of two
        const std::uint64_t small = random_() % 4096;
        return random_() % 2 == 0 ? ~small : kTop | small;
      }
      default:
        return random_() | kTop;
    }
  }

  std::uint64_t raw() { return random_(); }
  int between(int low, int high) {
    return low + static_cast<int>(random_() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool coin() { return (random_() & 1u) != 0; }

 private:
  std::mt19937_64 random_;
};

}  // namespace kova::test
