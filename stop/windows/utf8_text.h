#pragma once

// Windows only. UTF-8, the text of the program inside, and UTF-16, Windows' own: names
// and messages cross between them at the system's calls. Unpaired halves
// and invalid bytes become U+FFFD.

#include <string>
#include <string_view>

namespace kova {

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

}  // namespace kova
