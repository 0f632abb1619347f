#pragma once

// The key queue: keystrokes taken in and not yet taken out, oldest first, in
// a ring of fixed size. Nothing is allocated once it is made, so a key flood
// costs no memory beyond it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/key_event.h"

namespace kova {

class KeyQueue {
 public:
  // Keys held at most. The console stops reading the terminal before the
  // queue is full, so the rest of a long paste waits in the terminal.
  static constexpr std::size_t kCapacity = 4096;

  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == kCapacity; }
  std::size_t size() const { return count_; }
  std::size_t room() const { return kCapacity - count_; }

  // Appends `key` (one or two bytes of code; a Ctrl-Break is never queued).
  // False, and nothing stored, when the queue is full.
  bool push(const KeyEvent& key);
  // Takes the oldest key out; the queue must not be empty.
  KeyEvent pop();
  void clear() { head_ = count_ = 0; }

 private:
  struct Entry {
    std::array<char, 2> code{};
    std::uint8_t length = 0;
    std::uint8_t functionKey = 0;
  };

  std::array<Entry, kCapacity> entries_{};
  std::size_t head_ = 0;  // index of the oldest key
  std::size_t count_ = 0;
};

}  // namespace kova
