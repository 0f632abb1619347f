/*
 * Plays the device's end of a serial line from a background thread. Each pass of serve() polls the
 * descriptor, copies what unit_ has received into wire_, cuts it at CR and hands each line to
 * answer(), which queues a timed reply in due_; the same pass writes out what is due. Test threads
 * change settings and read state under mutex_, which serve() holds for all of a pass but the poll.
 */
#include "support/answering_unit.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace kova::e2e {

namespace {

// Writes what the line takes now; a full line or a closed port takes nothing.
void offer(int fd, const std::string& bytes) {
  if (!bytes.empty()) {
    [[maybe_unused]] const ssize_t taken = ::write(fd, bytes.data(), bytes.size());
  }
}

}  // namespace

AnsweringUnit::AnsweringUnit(std::string root)
    : unit_(root, {"ttyUSB0"}), devicePath_(root + "/dev/ttyUSB0"), masterFd_(unit_.masterFd()) {
  // The line starts raw, as a serial port's does: what the unit sends before
  // the program takes the port is not echoed back to the unit.
  termios raw{};
  ::tcgetattr(masterFd_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(masterFd_, TCSANOW, &raw);
  // Started last, because serve() uses the descriptor from its first pass and expects the line to
  // be raw.
  thread_ = std::thread([this] { serve(); });
}

AnsweringUnit::~AnsweringUnit() {
  stop_ = true;
  // The poll waits at most 10 ms, so the loop soon sees stop_. The join has to finish before the
  // members the thread uses are destroyed.
  thread_.join();
}

void AnsweringUnit::answerStatus(std::string bytes) {
  std::lock_guard lock(mutex_);
  statusAnswer_ = std::move(bytes);
}

void AnsweringUnit::answerSave(std::string bytes) {
  std::lock_guard lock(mutex_);
  saveAnswer_ = std::move(bytes);
}

void AnsweringUnit::answerFrequency(std::string bytes) {
  std::lock_guard lock(mutex_);
  frequencyAnswer_ = std::move(bytes);
}

void AnsweringUnit::delaySaveAnswer(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  saveDelay_ = delay;
}

void AnsweringUnit::floodOnCommand(std::string pattern) {
  std::lock_guard lock(mutex_);
  floodPattern_ = std::move(pattern);
}

void AnsweringUnit::pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void AnsweringUnit::resume() {
  std::lock_guard lock(mutex_);
  paused_ = false;
}

void AnsweringUnit::send(const std::string& bytes) {
  std::lock_guard lock(mutex_);
  // Holding the lock keeps these bytes from landing between two writes of the same serve() pass.
  offer(masterFd_, bytes);
}

std::string AnsweringUnit::wire() {
  std::lock_guard lock(mutex_);
  return wire_;
}

bool AnsweringUnit::waitWire(std::size_t count, int timeoutMs) {
  std::unique_lock lock(mutex_);
  // The wait releases mutex_, so serve() can go on filling wire_; false means the count was not
  // reached in time.
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return wire_.size() >= count; });
}

int AnsweringUnit::opens() {
  std::lock_guard lock(mutex_);
  return unit_.opens();
}

void AnsweringUnit::answer(const std::string& line) {
  const bool frequency = line.starts_with("F=");
  if (line != "S" && line != "E" && !frequency) return;
  // Frequency commands still get their normal answer when a flood pattern is set.
  if (!floodPattern_.empty() && !frequency) {
    flooding_ = true;
    return;
  }
  const std::string& bytes = frequency     ? frequencyAnswer_
                             : line == "S" ? statusAnswer_
                                           : saveAnswer_;
  const auto delay = line == "E" ? saveDelay_ : std::chrono::milliseconds(0);
  // The bytes are copied here, so a later answerSave() does not alter a queued reply. serve()
  // looks only at the front entry: with a 500 ms save delay, an "S" arriving 100 ms after an "E"
  // is answered after the "E", about 400 ms late.
  due_.push_back(Due{std::chrono::steady_clock::now() + delay, bytes});
}

void AnsweringUnit::serve() {
  while (!stop_) {
    pollfd entry{masterFd_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, 10);
    // Without the program on the port its end reports a hang-up, not bytes.
    if (ready > 0 && (entry.revents & POLLIN) == 0) ::usleep(5000);

    std::lock_guard lock(mutex_);
    // Skips queued answers and flooding too, not just reading.
    if (paused_) continue;
    const std::string& received = unit_.received();
    wire_ = received;
    // lineStart_ outlives the pass, so an unfinished line waits for its CR: "S\rE" answers "S",
    // sets lineStart_ to 2 and keeps "E" for later.
    for (std::size_t end = received.find('\r', lineStart_); end != std::string::npos;
         end = received.find('\r', lineStart_)) {
      answer(received.substr(lineStart_, end - lineStart_));
      lineStart_ = end + 1;
    }
    const auto now = std::chrono::steady_clock::now();
    while (!due_.empty() && due_.front().at <= now) {
      offer(masterFd_, due_.front().bytes);
      due_.erase(due_.begin());
    }
    if (flooding_) {
      std::string chunk;
      while (chunk.size() < 4096) chunk += floodPattern_;
      offer(masterFd_, chunk);
    }
    arrived_.notify_all();
  }
}

}  // namespace kova::e2e
