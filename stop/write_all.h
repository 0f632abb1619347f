#pragma once

// The one loop that hands a run of bytes to a descriptor that may take them
// in pieces: the terminal, standard output and the serial port all write
// through it. Each caller brings its own answer to a refusal: wait and try
// again, give up, or stop the program.

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace kova {

// One write(2) of up to `size` bytes to `fd`: the count taken, or minus the
// errno value.
long writeSome(int fd, const void* data, std::size_t size);

// Hands every byte of `bytes`, in order, to `write(data, size)`, which
// returns the count it took or minus the errno value. A short write goes on
// where it stopped and -EINTR is tried again at once. Any other answer (0 or
// an error) goes to `refused(answer)`, which returns true to try again (after
// waiting, say) or false to give up; it may also stop the program. Returns
// true when every byte was taken.
template <typename Write, typename Refused>
bool writeAll(std::string_view bytes, Write&& write, Refused&& refused) {
  while (!bytes.empty()) {
    const long taken = write(bytes.data(), bytes.size());
    if (taken > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(taken));
    } else if (taken != -EINTR && !refused(taken)) {
      return false;
    }
  }
  return true;
}

// writeAll to the descriptor `fd` through writeSome.
template <typename Refused>
bool writeAll(int fd, std::string_view bytes, Refused&& refused) {
  const auto write = [fd](const char* data, std::size_t size) { return writeSome(fd, data, size); };
  return writeAll(bytes, write, refused);
}

}  // namespace kova
