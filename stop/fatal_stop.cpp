/*
 * Raises stops by throwing FatalStop: both fatalStop forms first turn the caller's file and line
 * into a CodeSite, while a break carries no code and a zero site.
 */
#include "stop/fatal_stop.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace kova {

CodeSite CodeSite::at(const char* file, unsigned line) {
  std::string_view path(file);
  const auto slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // FNV-1a over the base name, folded to 16 bits.
  std::uint32_t hash = 2166136261u;
  for (const char c : path) {
    // The cast keeps bytes above 127 from sign-extending into the hash's upper bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return CodeSite{static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu)),
                  static_cast<std::uint16_t>(line & 0xFFFFu)};
}

std::string CodeSite::text() const {
  // Four digits, a colon, four digits and the terminator fill exactly ten bytes.
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", static_cast<unsigned>(segment),
                static_cast<unsigned>(offset));
  return buffer;
}

void fatalStop(ErrorCode code, const char* file, unsigned line) {
  throw FatalStop(code, CodeSite::at(file, line));
}

void fatalStop(ErrorCode code, StopDetail detail, const char* file, unsigned line) {
  throw FatalStop(code, CodeSite::at(file, line), std::move(detail.text));
}

void breakStop() { throw FatalStop::breakStop(); }

}  // namespace kova
