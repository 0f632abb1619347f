#include "serial/serial_platform.h"

namespace kova {

std::shared_ptr<SerialPlatform> systemSerialPlatform() {
  return posixSerialPlatform();
}

}  // namespace kova
