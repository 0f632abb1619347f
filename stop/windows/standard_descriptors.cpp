#include <fcntl.h>
#include <io.h>

#include "stop/standard_descriptors.h"

namespace kova {

// A program started without a console or with its standard handles closed
// has no descriptors 0-2; NUL takes their place.
ClosedDescriptors fillStandardDescriptors() {
  ClosedDescriptors closed;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::_get_osfhandle(fd) != -1) continue;
    (fd == 0 ? closed.in : fd == 1 ? closed.out : closed.err) = true;
    const int opened = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::_dup2(opened, fd);
      ::_close(opened);
    }
  }
  return closed;
}

}  // namespace kova
