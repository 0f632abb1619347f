#pragma once

// What a simulated unit keeps of the bytes it receives: everything up to a
// bound, cut at the last carriage return that fits, and a count of the rest.
// One thread keeps, another reads.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace kova {

class ReceivedBytes {
 public:
  explicit ReceivedBytes(std::size_t limit) : limit_(limit) {}

  // Keeps what fits under the limit, up to its last carriage return; once
  // anything has not fitted, nothing more is kept, only counted.
  void keep(std::string_view bytes);
  std::string kept() const;
  std::uint64_t dropped() const;

 private:
  const std::size_t limit_;
  mutable std::mutex mutex_;  // guards the three below
  std::string kept_;
  std::uint64_t dropped_ = 0;
  bool full_ = false;
};

}  // namespace kova
