/*
 * Picks the one locale variable that counts, cuts the codeset out of its name and compares it with
 * "utf8" character by character.
 */
#include "console/locale_charset.h"

namespace kova {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool localeNameIsUtf8(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));

  // "UTF-8", "utf8", "Utf-8" all name the same set.
  constexpr std::string_view kUtf8 = "utf8";
  std::size_t matched = 0;
  for (const char c : codeset) {
    if (c == '-') continue;
    // The size test comes first, so "utf88" is refused at its last 8 before kUtf8 is read past its
    // end.
    if (matched == kUtf8.size() || lowerAscii(c) != kUtf8[matched]) return false;
    ++matched;
  }
  return matched == kUtf8.size();
}

bool localeIsUtf8(const LocaleVariables& variables) {
  for (const char* value : {variables.lcAll, variables.lcCtype, variables.lang}) {
    // The first non-empty value decides alone: "C" in lcAll gives false even when lang names
    // UTF-8.
    if (value != nullptr && *value != '\0') return localeNameIsUtf8(value);
  }
  return false;
}

}  // namespace kova
