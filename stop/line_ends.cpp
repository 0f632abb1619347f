/*
 * Copies text once, putting a CR before each LF that lacks one.
 */
#include "stop/line_ends.h"

namespace kova {

std::string withCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  char previous = '\0';
  for (const char c : text) {
    // Checking the source's previous character leaves "\r\n" alone, while "a\n\n" becomes
    // "a\r\n\r\n".
    if (c == '\n' && previous != '\r') out += '\r';
    out += c;
    previous = c;
  }
  return out;
}

}  // namespace kova
