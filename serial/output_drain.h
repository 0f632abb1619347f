#pragma once

// Waiting for the bytes still in the port's output queue: bounded at close,
// and to the last byte on the line where a caller needs to know it has left.

#include <chrono>
#include <functional>

#include "serial/serial_platform.h"
#include "serial/transmit.h"

namespace kova {

// 10 bit times per byte at 9600 bit/s.
inline constexpr int kLineBytesPerSecond = 960;
// Added to the time the queued bytes need on the line before giving up.
inline constexpr std::chrono::milliseconds kDrainMargin{250};

enum class Drain {
  kWasEmpty,  // nothing was queued: not waited for
  kDrained,   // the queue emptied while waited for
  kGaveUp,    // it did not empty in time
};

// Waits until the port reports its output queue empty, calling `checkBreak`
// on each pass. An empty queue is not waited for and no check
// is made. Gives up once the bytes queued at the start have had their time
// on the line plus kDrainMargin, so a stuck or vanished device cannot hang
// the program.
Drain drainOutput(SerialPlatform& platform, int fd, const std::function<void()>& checkBreak);

// Waits until the last byte written has left the port: the kernel's queue,
// polled at about the pace the line empties it (with `checkBreak` on each
// pass), then the driver's own wait for its transmitter (tcdrain), which a
// signal ends early. A queue that does not shrink for the watch's stall
// limit is a stop, as is a device that went away.
void drainSent(SerialPlatform& platform, int fd, const std::function<void()>& checkBreak,
               const SendWatch& watch);

}  // namespace kova
