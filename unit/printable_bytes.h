#pragma once

// Bytes from outside (the unit's reply, an argument echoed in a message)
// made safe to write to a terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace kova {

// The first `limit` bytes of `bytes` with every byte outside printable ASCII
// written as an escape: \r, \n, \t, and \xHH for the rest; a backslash is
// doubled and a double quote escaped. The result holds only 0x20-0x7E.
std::string printableBytes(std::string_view bytes, std::size_t limit);

// `text` with its control characters (below 0x20, and 0x7F) written as
// printableBytes writes them, line feeds kept; every other byte, UTF-8
// included, as it is. For names from outside (a --port or --setup path) in
// a message.
std::string withoutControls(std::string_view text);

// The most of an argument a message echoes.
inline constexpr std::size_t kShownArgumentBytes = 80;

// An argument as a message echoes it: in single quotes, escaped as
// printableBytes does, and cut to its first kShownArgumentBytes bytes, the
// cut marked with "..." and the whole length: 'abc', 'aaaa...'... (131072 bytes).
std::string quotedArgument(std::string_view text);

}  // namespace kova
