#include "console/word_wrap.h"

#include <algorithm>

namespace kova {
namespace {

// The words of `text`: runs between single spaces, a quoted span kept whole.
// A run of n spaces gives n - 1 empty words, so joining by one space gives
// the text back.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ' ' && !quoted) {
      words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  words.push_back(text.substr(start));
  return words;
}

}  // namespace

std::vector<std::string> wrapWords(std::string_view text, std::size_t width) {
  width = std::max<std::size_t>(width, 1);
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // `line` holds a word
  for (std::string_view word : splitWords(text)) {
    if (open) {
      if (line.size() + 1 + word.size() <= width) {
        line += ' ';
        line += word;
        continue;
      }
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
      open = false;
    }
    if (word.empty()) continue;  // spaces at the start of a line are dropped
    while (word.size() > width) {
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    line = word;
    open = true;
  }
  if (open) lines.push_back(line);
  for (std::string& each : lines) each = withSpaces(each);
  return lines;
}

std::string withSpaces(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), kNoBreakSpace, ' ');
  return out;
}

}  // namespace kova
