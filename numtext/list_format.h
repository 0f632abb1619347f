#pragma once

#include <cstdint>
#include <string>

namespace kova {

// The list form of a number: a sign position (blank or "-"), the digits, one blank.
std::string formatListItem(std::int32_t value);
std::string formatListItem(double value);

}  // namespace kova
