#pragma once

// The Windows device path of a port name: "COM7" and "com12" become
// "\\.\COM7" and "\\.\COM12" (from COM10 on only that form opens); any other
// text, "\\.\COM12" itself included, stays as it is.

#include <string>
#include <string_view>

namespace kova {

std::string windowsPortPath(std::string_view name);

// The n of "COMn", "\\.\COMn" (letters in any case, n from 1 to 9999), 0 for any other text.
int windowsComNumber(std::string_view name);

}  // namespace kova
