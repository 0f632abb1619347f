#pragma once

// The Windows build's <unistd.h>: the C runtime's own, plus read(2) with a
// size_t count as POSIX has it (the runtime's takes an unsigned int).

#include_next <unistd.h>

#include <climits>
#include <cstddef>

inline ssize_t read(int fd, void* buffer, std::size_t size) {
  return ::_read(fd, buffer, size > INT_MAX ? INT_MAX : static_cast<unsigned>(size));
}
