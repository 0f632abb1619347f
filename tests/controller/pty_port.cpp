/*
 * Sets up a pseudo-terminal slave as ttyUSB0 in a fake sysfs for the port table to find, and a
 * temporary directory that is deleted with its owner.
 */
#include "pty_port.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace kova::test {

namespace fs = std::filesystem;

PtyPort::PtyPort() {
  sysfs_.addUsb("ttyUSB0");
  sysfs_.linkDevice("ttyUSB0", pair_.slavePath());
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "kova-flow-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace kova::test
