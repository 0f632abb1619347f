/*
 * Folds write(2)'s result and errno into one number: EAGAIN comes back as -EAGAIN, a short count
 * as itself.
 */
#include "stop/write_all.h"

#include <unistd.h>

namespace kova {

long writeSome(int fd, const void* data, std::size_t size) {
  const ssize_t taken = ::write(fd, data, size);
  return taken < 0 ? -errno : static_cast<long>(taken);
}

}  // namespace kova
