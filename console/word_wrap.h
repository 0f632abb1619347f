#pragma once

// Text broken into lines between words, for the size notice, --help and the
// closing list of --simulate.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// `text` in lines of at most `width` characters, broken at spaces and filled
// greedily. Spaces at a break are dropped; the others stay (so "Hz  F="
// keeps its two). A double-quoted span is one word. A word longer than
// `width` is the only thing ever cut, into pieces of `width`. An empty text
// gives no lines; a width of 0 counts as 1.
std::vector<std::string> wrapWords(std::string_view text, std::size_t width);

}  // namespace kova
