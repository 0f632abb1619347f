#pragma once

// Waiting, at close, for the bytes still in the port's output queue.

#include <chrono>
#include <functional>

#include "serial/serial_platform.h"

namespace kova {

// 10 bit times per byte at 9600 bit/s.
inline constexpr int kLineBytesPerSecond = 960;
// Added to the time the queued bytes need on the line before giving up.
inline constexpr std::chrono::milliseconds kDrainMargin{250};

// Waits until the port reports its output queue empty, calling `checkBreak`
// on each pass. An empty queue is not waited for and no check
// is made. Gives up once the bytes queued at the start have had their time
// on the line plus kDrainMargin, so a stuck or vanished device cannot hang
// the program. Returns false when it gave up.
bool drainOutput(SerialPlatform& platform, int fd, const std::function<void()>& checkBreak);

}  // namespace kova
