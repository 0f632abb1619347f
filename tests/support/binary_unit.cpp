/*
 * Simulates a device that speaks the framed protocol, on a background thread. serve() copies new
 * bytes into wire_, takeFrames() parses them from parsed_ on, updates offset_ and eeprom_ and has
 * reply() queue timed answers in pending_, and the same pass writes those that are due. Tests
 * steer it through flags guarded by mutex_; the on/off ones can be switched on but not off again.
 */
#include "support/binary_unit.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "support/binary_frames.h"

namespace kova::e2e {

namespace {

using test::frame;
using test::offsetData;
using Clock = std::chrono::steady_clock;

// Goes through an unsigned type because char may be signed: byte 80 would otherwise widen to -128
// and spoil the comparisons and shifts in takeFrames().
std::uint8_t at(const std::string& bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

void offer(int fd, const std::string& bytes) {
  if (!bytes.empty()) {
    [[maybe_unused]] const ssize_t taken = ::write(fd, bytes.data(), bytes.size());
  }
}

// What a chatty unit puts around its replies: text, a header of the right
// command with a bad check byte, a frame of another command, a reply-shaped
// frame with a bad data check byte.
const std::string kChatter = std::string("OK\r\x2D\x09\x00\x25", 7) +
                             frame(0x22, std::string("\x01\x02", 2)) +
                             std::string("\x2D\x09\x00\x24\x00\x00\x00\x01\x00", 9);

}  // namespace

BinaryUnit::BinaryUnit(std::string root, std::int32_t offset)
    : unit_(root, {"ttyUSB0"}),
      devicePath_(root + "/dev/ttyUSB0"),
      masterFd_(unit_.masterFd()),
      offset_(offset),
      eeprom_(offset) {
  // Frames hold arbitrary bytes. Without raw mode the terminal layer could echo them, turn 0D into
  // 0A or take 03 as an interrupt.
  termios raw{};
  ::tcgetattr(masterFd_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(masterFd_, TCSANOW, &raw);
  thread_ = std::thread([this] { serve(); });
}

BinaryUnit::~BinaryUnit() {
  stop_ = true;
  thread_.join();
}

void BinaryUnit::silent() {
  std::lock_guard lock(mutex_);
  silent_ = true;
}
void BinaryUnit::slow(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}
void BinaryUnit::corrupt() {
  std::lock_guard lock(mutex_);
  corrupt_ = true;
}
void BinaryUnit::chatty() {
  std::lock_guard lock(mutex_);
  chatty_ = true;
}
void BinaryUnit::deafToSets() {
  std::lock_guard lock(mutex_);
  deaf_ = true;
}
void BinaryUnit::deafToStores() {
  std::lock_guard lock(mutex_);
  deafToStores_ = true;
}
void BinaryUnit::silentAfterStore() {
  std::lock_guard lock(mutex_);
  silentAfterStore_ = true;
}
void BinaryUnit::unpluggedAfterStore() {
  std::lock_guard lock(mutex_);
  unplugAfterStore_ = true;
}
void BinaryUnit::answerWith(std::string bytes) {
  std::lock_guard lock(mutex_);
  answer_ = std::move(bytes);
}
std::int32_t BinaryUnit::offset() {
  std::lock_guard lock(mutex_);
  return offset_;
}
std::int32_t BinaryUnit::eeprom() {
  std::lock_guard lock(mutex_);
  return eeprom_;
}
int BinaryUnit::eepromWrites() {
  std::lock_guard lock(mutex_);
  return eepromWrites_;
}
std::vector<std::uint8_t> BinaryUnit::commands() {
  std::lock_guard lock(mutex_);
  return commands_;
}
std::string BinaryUnit::wire() {
  std::lock_guard lock(mutex_);
  return wire_;
}
bool BinaryUnit::waitWire(std::size_t count, int timeoutMs) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return wire_.size() >= count; });
}

Clock::time_point BinaryUnit::lastArrival() {
  std::lock_guard lock(mutex_);
  return unit_.lastArrival();
}

void BinaryUnit::reply(const std::string& bytes) {
  if (silent_) return;
  std::string out = answer_.empty() ? bytes : answer_;
  // The last byte of a reply is its data check byte; for offset 1 it goes from 01 to 00. A text
  // set by answerWith() is sent as given.
  if (corrupt_ && answer_.empty()) out.back() = static_cast<char>(out.back() ^ 0x01);
  if (chatty_) out = kChatter + out;
  pending_.emplace_back(Clock::now() + delay_, out);
}

// Frames as the unit reads them: a header whose check byte is wrong is not
// a header, and the next byte is tried; a frame whose data check byte is
// wrong is passed over whole.
void BinaryUnit::takeFrames() {
  for (;;) {
    const std::size_t left = wire_.size() - parsed_;
    if (left < 4) return;
    const std::size_t p = parsed_;
    // For a set the header 2E 09 00 needs the check byte 27.
    if ((at(wire_, p) ^ at(wire_, p + 1) ^ at(wire_, p + 2)) != at(wire_, p + 3)) {
      ++parsed_;
      continue;
    }
    const std::size_t length = at(wire_, p + 1) | (std::size_t{at(wire_, p + 2)} << 8);
    // The length counts the whole frame: 4 is a bare header, and data adds at least one byte plus
    // its check byte, so 5 cannot occur. The cap of 64 keeps a chance header from making the
    // parser wait for thousands of bytes.
    if (length < 4 || length == 5 || length > 64) {
      ++parsed_;
      continue;
    }
    // parsed_ stays at the header, so the frame is tried again once more bytes have come.
    if (left < length) return;
    // Moved on before the data is checked, so every continue below passes over the whole frame.
    parsed_ += length;
    std::string data;
    if (length > 4) {
      data = wire_.substr(p + 4, length - 5);
      char check = 0;
      for (const char c : data) check = static_cast<char>(check ^ c);
      if (check != wire_[p + length - 1]) continue;  // a bad check byte: ignored
    }
    const std::uint8_t command = at(wire_, p);
    if (command == 0x2D && data.empty()) {
      commands_.push_back(command);
      reply(frame(0x2D, offsetData(offset_)));
    } else if ((command == 0x2E || command == 0x2C) && data.size() == 4) {
      // Recorded before the deaf checks, so commands() also lists sets and stores that change
      // nothing.
      commands_.push_back(command);
      // Takes effect even when the store itself is ignored. Replies already in pending_ still go
      // out, as silent_ is looked at only when one is queued.
      if (command == 0x2C && silentAfterStore_) silent_ = true;
      if (command == 0x2C && unplugAfterStore_) unplugDue_ = true;
      if (deaf_ || (command == 0x2C && deafToStores_)) continue;
      // Most significant byte first; FF FF FF FE gives -2.
      offset_ = static_cast<std::int32_t>((std::uint32_t{at(data, 0)} << 24) |
                                          (std::uint32_t{at(data, 1)} << 16) |
                                          (std::uint32_t{at(data, 2)} << 8) | at(data, 3));
      // A set changes only the working offset; a store changes both and is counted even if the
      // value is the same.
      if (command == 0x2C) {
        eeprom_ = offset_;
        ++eepromWrites_;
      }
    }
  }
}

void BinaryUnit::serve() {
  while (!stop_) {
    {
      std::lock_guard lock(mutex_);
      // Acts on the pass after the one that took the store, and unplugged_ makes sure it happens
      // once. From then on the line is neither polled nor read, so wire_ keeps its last content.
      if (unplugDue_ && !unplugged_) {
        unit_.unplug();
        unplugged_ = true;
      }
      if (unplugged_) {
        arrived_.notify_all();
        ::usleep(5000);
        continue;
      }
    }
    pollfd entry{masterFd_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, 5);
    if (ready > 0 && (entry.revents & POLLIN) == 0) ::usleep(5000);

    std::lock_guard lock(mutex_);
    const std::string& received = unit_.received();
    // Parsing runs only when bytes were added; an unfinished frame cannot get further without
    // them.
    if (received.size() > wire_.size()) {
      wire_ = received;
      takeFrames();
    }
    const Clock::time_point now = Clock::now();
    // Every entry is checked, not just the first: a reply queued after slow() was lowered can
    // overtake an earlier one that is still waiting.
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->first <= now) {
        offer(masterFd_, it->second);
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    // Independent of reply(), so this noise goes on even when the unit is silent, at least 30 ms
    // apart.
    if (chatty_ && now >= nextChatter_) {
      offer(masterFd_, "\x55\xAA");
      nextChatter_ = now + std::chrono::milliseconds(30);
    }
    arrived_.notify_all();
  }
}

}  // namespace kova::e2e
