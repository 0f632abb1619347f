#pragma once

namespace kova {

// Which of the standard descriptors were closed when the program started.
struct ClosedDescriptors {
  bool in = false;
  bool out = false;
  bool err = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file or port the program opens later takes its number: with standard
// output closed, the serial port would otherwise become descriptor 1 and
// receive what the program prints. Returns which were closed, which the
// descriptors no longer tell.
ClosedDescriptors fillStandardDescriptors();

}  // namespace kova
