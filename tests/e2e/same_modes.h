#pragma once

// Whether two terminal mode sets are the same, for the checks that the
// program gave its terminal back as it found it.

#include <termios.h>

#include <algorithm>
#include <iterator>

namespace kova::e2e {

inline bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

}  // namespace kova::e2e
