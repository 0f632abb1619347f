/*
 * Plays the device's end of pseudo-terminal ports, keeping per port the bytes read, the time of
 * the last read and the slave's open and close counts. Nothing runs in the background: received,
 * waitBytes and unplug drain the master, while opens and closes first read the queued inotify
 * events. Counts and bytes therefore advance when a test asks.
 */
#include "support/fake_unit.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace kova::e2e {

FakeUnit::FakeUnit(std::string root, std::vector<std::string> ports)
    : ports_(std::move(root), ports), arrivals_(ports_.size()) {
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    arrivals_[i].watch =
        ::inotify_add_watch(inotify_, ports_.port(i).slavePath().c_str(), IN_OPEN | IN_CLOSE);
  }
}

FakeUnit::~FakeUnit() {
  if (inotify_ >= 0) ::close(inotify_);
}

void FakeUnit::drain(std::size_t index) {
  const std::string got = ports_.port(index).readAvailable(0);
  // An empty read leaves `last` alone, so it keeps the time at which bytes were last taken.
  if (got.empty()) return;
  arrivals_[index].received += got;
  arrivals_[index].last = std::chrono::steady_clock::now();
}

const std::string& FakeUnit::received(std::size_t index) {
  drain(index);
  return arrivals_[index].received;
}

bool FakeUnit::waitBytes(std::size_t count, int timeoutMs, std::size_t index) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Draining before the deadline check gives even a timeout of 0 one read.
    drain(index);
    if (arrivals_[index].received.size() >= count) return true;
    const int master = ports_.port(index).master();
    if (std::chrono::steady_clock::now() >= end || master < 0) return false;
    pollfd fd{master, POLLIN, 0};
    ::poll(&fd, 1, 10);
  }
}

std::chrono::steady_clock::time_point FakeUnit::lastArrival(std::size_t index) const {
  return arrivals_[index].last;
}

void FakeUnit::unplug(std::size_t index) {
  // Unread bytes must be taken while the master is still open.
  drain(index);
  ports_.port(index).closeMaster();
}

void FakeUnit::readNotifications() {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
    // The descriptor is non-blocking: an empty queue gives -1 and ends the loop.
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      for (Arrivals& port : arrivals_) {
        if (port.watch != event->wd) continue;
        if (event->mask & IN_OPEN) ++port.opens;
        if (event->mask & IN_CLOSE) ++port.closes;
      }
      // Events vary in size: a fixed header plus `len` bytes of name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

int FakeUnit::opens(std::size_t index) {
  readNotifications();
  return arrivals_[index].opens;
}

int FakeUnit::closes(std::size_t index) {
  readNotifications();
  return arrivals_[index].closes;
}

}  // namespace kova::e2e
