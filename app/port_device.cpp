#include "app/port_device.h"

#include <filesystem>
#include <system_error>

namespace kova {

PortDevice portDeviceAt(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return PortDevice{path, error ? path : resolved.string()};
}

}  // namespace kova
