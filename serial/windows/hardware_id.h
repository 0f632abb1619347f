#pragma once

// The USB vendor and product ids in a device's hardware id, as the port
// listing shows them.

#include <string>
#include <string_view>

namespace kova {

// "0403:6001" from USB\VID_0403&PID_6001&REV_0600, FTDIBUS\VID_0403+PID_6001+...
// or any id with VID_ and PID_ and four hexadecimal digits each (letters
// in any case, shown upper-case); "" when it carries none.
std::string usbIdOfHardwareId(std::string_view hardwareId);

}  // namespace kova
