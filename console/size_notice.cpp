#include "console/size_notice.h"

#include <algorithm>
#include <array>

#include "console/screen_model.h"
#include "console/word_wrap.h"

namespace kova {
namespace {

bool fits(const std::vector<std::string>& lines, std::size_t width, std::size_t rows,
          std::string_view text) {
  if (lines.size() > rows) return false;
  // No word was cut: every word is within the width.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end - start > width) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::vector<std::string> sizeNoticeLines(int columns, int rows, int neededRows) {
  // kGlue joins what stays on one line ("80 columns", "79 x 25.").
  constexpr char kGlue = kNoBreakSpace;
  const std::string need = std::to_string(kColumns);
  const std::string needRows = std::to_string(neededRows);
  const std::string has = std::to_string(columns) + kGlue + 'x' + kGlue + std::to_string(rows);
  const std::string needSize = need + kGlue + 'x' + kGlue + needRows;
  // Longest first.
  const std::array forms{
      "kova4 needs a terminal of at least " + need + kGlue + "columns and " + needRows + kGlue +
          "rows; this one has " + has + ".",
      "kova4 needs " + needSize + "; this is " + has + ".",
      needSize,
  };
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  const auto height = static_cast<std::size_t>(std::max(rows, 1));
  std::vector<std::string> lines;
  for (const std::string& form : forms) {
    lines = wrapWords(form, width);
    if (fits(lines, width, height, form)) break;
  }
  lines.resize(std::min(lines.size(), height));  // where even the shortest form does not fit
  return lines;
}

}  // namespace kova
