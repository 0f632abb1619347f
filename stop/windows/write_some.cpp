#include <io.h>

#include <climits>

#include "stop/write_all.h"

namespace kova {

// _write takes an unsigned int count; a larger run goes on in the next call.
long writeSome(int fd, const void* data, std::size_t size) {
  const unsigned count = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  const int taken = ::_write(fd, data, count);
  return taken < 0 ? -errno : static_cast<long>(taken);
}

}  // namespace kova
