#pragma once

namespace kova {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file or port the program opens later takes its number: with standard
// output closed, the serial port would otherwise become descriptor 1 and
// receive what the program prints.
void fillStandardDescriptors();

}  // namespace kova
