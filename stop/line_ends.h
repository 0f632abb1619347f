#pragma once

// Text for a Windows file or pipe: every line end CR LF. The program's text
// ends its lines with LF; a CR LF already there (the corrected setup file)
// stays as it is.

#include <string>
#include <string_view>

namespace kova {

// `text` with each LF that no CR comes before made CR LF.
std::string withCrLf(std::string_view text);

}  // namespace kova
