/*
 * Stores keystrokes in a fixed ring of two-byte slots and rebuilds a KeyEvent from the oldest slot
 * on the way out.
 */
#include "console/key_queue.h"

#include <algorithm>

namespace kova {

bool KeyQueue::push(const KeyEvent& key) {
  if (full()) return false;
  // Wraps past the array's end: head_ 4095 with count_ 1 gives slot 0.
  Entry& entry = entries_[(head_ + count_) % kCapacity];
  entry.length = static_cast<std::uint8_t>(std::min(key.code.size(), entry.code.size()));
  std::copy_n(key.code.begin(), entry.length, entry.code.begin());
  entry.functionKey = static_cast<std::uint8_t>(key.functionKey);
  ++count_;
  return true;
}

KeyEvent KeyQueue::pop() {
  const Entry& entry = entries_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return KeyEvent{std::string(entry.code.data(), entry.length), entry.functionKey, false};
}

}  // namespace kova
