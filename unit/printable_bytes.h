#pragma once

// Bytes from outside (the unit's reply) made safe to write to a terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace kova {

// The first `limit` bytes of `bytes` with every byte outside printable ASCII
// written as an escape: \r, \n, \t, and \xHH for the rest; a backslash is
// doubled and a double quote escaped. The result holds only 0x20-0x7E.
std::string printableBytes(std::string_view bytes, std::size_t limit);

}  // namespace kova
