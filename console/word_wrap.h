#pragma once

// Text broken into lines between words, for the size notice, --help and the
// closing list of --simulate.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// A space that never becomes a break ("8388608.0 Hz"): a space in the lines.
inline constexpr char kNoBreakSpace = '\x01';

// `text` in lines of at most `width` characters, broken at spaces and filled
// greedily. Spaces at a break are dropped; the others stay (so "Hz  F="
// keeps its two). A double-quoted span is one word, and so are words joined
// by kNoBreakSpace. A word longer than `width` is the only thing ever cut,
// into pieces of `width`. An empty text gives no lines; a width of 0 counts
// as 1.
std::vector<std::string> wrapWords(std::string_view text, std::size_t width);

// The text with each kNoBreakSpace a space.
std::string withSpaces(std::string_view text);

}  // namespace kova
