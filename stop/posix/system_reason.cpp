/*
 * Copies strerror's text into a string, since a later strerror call may overwrite it.
 */
#include <cstring>

#include "stop/error_code.h"

namespace kova {

std::string systemReason(int errnoValue) {
  return std::strerror(errnoValue);
}

}  // namespace kova
