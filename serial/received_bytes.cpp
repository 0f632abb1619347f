/*
 * Stores a bounded prefix of a byte stream and counts the rest, under one mutex.
 */
#include "serial/received_bytes.h"

namespace kova {

void ReceivedBytes::keep(std::string_view bytes) {
  const std::lock_guard<std::mutex> hold(mutex_);
  if (!full_ && kept_.size() + bytes.size() <= limit_) {
    kept_.append(bytes);
    return;
  }
  // Runs once, at the first overflow. With limit 10 and 6 kept, "ab\rcd" has 4 bytes that fit:
  // "ab\r" is kept, 2 are dropped.
  if (!full_) {
    full_ = true;
    const std::string_view fits = bytes.substr(0, limit_ - kept_.size());
    const std::size_t end = fits.rfind('\r');
    const std::size_t kept = end == std::string_view::npos ? 0 : end + 1;
    kept_.append(bytes.substr(0, kept));
    bytes.remove_prefix(kept);
  }
  dropped_ += bytes.size();
}

std::string ReceivedBytes::kept() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return kept_;
}

std::uint64_t ReceivedBytes::dropped() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return dropped_;
}

}  // namespace kova
