#pragma once

// The notice a terminal too small for the screen shows in its place.

#include <string>
#include <vector>

namespace kova {

// The notice's lines for a terminal of `columns` x `rows` when the screen
// needs `neededRows` rows (24, or 25 while row 25 holds something): at most
// `rows` lines of at most `columns` characters, broken between words. A
// shorter form stands in where the full one does not fit; words are cut only
// where not even the shortest fits.
std::vector<std::string> sizeNoticeLines(int columns, int rows, int neededRows);

}  // namespace kova
