#pragma once

// Standard output and standard error on Windows. A console is written as
// UTF-16 text, so that names outside the console's code page show as they
// are; a file or a pipe gets UTF-8 with CR LF line ends.

#include <string_view>

namespace kova {

// Every byte of `text`, or as much as the stream takes; false when it took
// less than all.
bool writeStandardOutput(std::string_view text);
bool writeStandardError(std::string_view text);

}  // namespace kova
