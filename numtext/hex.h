#pragma once

#include <cstdint>
#include <string>

namespace kova {

// The two's-complement pattern of `value` in upper-case hexadecimal, without
// leading zeros ("0" for zero, eight digits for any negative value).
std::string hexDigits(std::int32_t value);

}  // namespace kova
