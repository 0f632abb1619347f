#include "app/options.h"

namespace kova {

std::string_view usageText() {
  return R"(Usage: kova4 [OPTION]...
Sets the output frequency of an FE-5650A or FE-5680A rubidium frequency
standard over a serial line. Without options it is the full-screen program:
it reads KOVA.SET in the current directory and uses the COM port of its
first line.

  --port DEVICE   use this serial device (e.g. /dev/ttyUSB1 or a
                  /dev/serial/by-id/ name) instead of the COM port of
                  the setup file
  --setup FILE    read this setup file instead of ./KOVA.SET
  --list-ports    list the COM ports as the program numbers them, and end
  --palette       draw with the terminal's own 16 colours
  --simulate      run against a unit simulated by the program itself
  --help          show this help, and end
  --version       show the version, and end
)";
}

}  // namespace kova
