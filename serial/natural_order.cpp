#include "serial/natural_order.h"

#include <algorithm>
#include <cctype>

namespace kova {
namespace {

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The run of characters at `pos` that are all digits or all not digits.
std::string_view runAt(std::string_view text, std::size_t pos) {
  const bool digits = isDigit(text[pos]);
  std::size_t end = pos;
  while (end < text.size() && isDigit(text[end]) == digits) ++end;
  return text.substr(pos, end - pos);
}

// Negative, zero or positive as digit run `a` is less, equal or greater in value.
int compareNumbers(std::string_view a, std::string_view b) {
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const std::string_view runA = runAt(a, i);
    const std::string_view runB = runAt(b, j);
    const bool numeric = isDigit(runA[0]) && isDigit(runB[0]);
    const int order = numeric ? compareNumbers(runA, runB) : runA.compare(runB);
    if (order != 0) return order < 0;
    i += runA.size();
    j += runB.size();
  }
  if (i < a.size() || j < b.size()) return j < b.size();
  return a < b;
}

}  // namespace kova
