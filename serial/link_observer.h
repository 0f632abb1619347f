#pragma once

// What a link tells of its exchanges as they happen, for a journal of them:
// each send before its first byte and once it is in the port, each reply
// read, a stop that broke one off, the close. An observer must not throw
// nor wait: the link calls it in the middle of a command.

#include <string>
#include <string_view>

#include "serial/reply_read.h"
#include "stop/fatal_stop.h"

namespace kova {

class LinkObserver {
 public:
  virtual ~LinkObserver() = default;
  // The link holds the device at `path` now.
  virtual void opened(const std::string& path) = 0;
  // `bytes` (a line's CR included) are about to go; none has yet.
  virtual void sending(std::string_view bytes) = 0;
  // Every byte of them is in the port.
  virtual void written() = 0;
  // A reply was read (whatever ended it).
  virtual void replied(const Reply& reply) = 0;
  // A stop broke off a send, a wait or a read.
  virtual void stopped(const FatalStop& stop) = 0;
  // The link is about to be closed.
  virtual void closing() = 0;
};

}  // namespace kova
