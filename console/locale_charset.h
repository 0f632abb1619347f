#pragma once

// Whether the terminal takes UTF-8, decided from the locale variables alone.
// The character set is read from the locale's name, as setlocale() would
// resolve it, without loading any locale data: a statically linked program
// cannot rely on the system's locale files matching its own C library.

#include <string_view>

namespace kova {

// The locale variables as the environment holds them; nullptr for one that
// is not set.
struct LocaleVariables {
  const char* lcAll = nullptr;
  const char* lcCtype = nullptr;
  const char* lang = nullptr;
};

// Whether a locale name of the form language[_territory][.codeset][@modifier]
// names the UTF-8 character set ("C.UTF-8", "en_GB.utf8"); the codeset is
// compared without regard to case or hyphens. "C", "POSIX" and names without
// a codeset are not UTF-8.
bool localeNameIsUtf8(std::string_view name);

// Whether the character type locale is UTF-8. It is named by the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty; with none, it is "C".
bool localeIsUtf8(const LocaleVariables& variables);

}  // namespace kova
