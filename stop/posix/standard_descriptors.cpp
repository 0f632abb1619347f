#include "stop/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace kova {

ClosedDescriptors fillStandardDescriptors() {
  ClosedDescriptors closed;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    (fd == 0 ? closed.in : fd == 1 ? closed.out : closed.err) = true;
    // open() takes the lowest free number, which is this one.
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) ::close(null);
  }
  return closed;
}

}  // namespace kova
