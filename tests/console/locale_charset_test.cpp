/*
 * Checks by table when a locale name counts as UTF-8, and which of three environment settings
 * supplies the name.
 */
#include "console/locale_charset.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

// The codeset is what stands between the dot and an '@' or the end. It must match as a whole, with
// case and the hyphen making no difference.
TEST(LocaleNameIsUtf8, CodesetSpellings) {
  struct Case {
    const char* name;
    bool utf8;
  };
  const Case cases[] = {
      {"C.UTF-8", true},
      {"C.utf8", true},
      {"en_GB.UTF-8", true},
      {"de_DE.utf8", true},
      {"en_US.Utf-8", true},
      {"sr_RS.UTF-8@latin", true},  // the modifier follows the codeset
      {"C", false},
      {"POSIX", false},
      {"en_US", false},  // no codeset: the language's own, ISO 8859-1 here
      {"en_US.ISO-8859-1", false},
      {"de_DE@euro", false},
      {"ja_JP.eucJP", false},
      {"en_US.UTF-16", false},  // a longer name that starts the same
      {"en_US.UTF", false},     // cut short
      {"en_US.UTF-8x", false},
      {"utf8", false},  // the language part alone, no codeset
      {"", false},
      {".", false},
  };
  for (const Case& c : cases) EXPECT_EQ(localeNameIsUtf8(c.name), c.utf8) << c.name;
}

TEST(LocaleIsUtf8, FirstSetVariableDecides) {
  struct Case {
    LocaleVariables variables;
    bool utf8;
    const char* why;
  };
  // Each triple holds LC_ALL, LC_CTYPE and LANG in that order. The first that is neither null nor
  // empty decides alone, so a "C" there gives false even when both later names are UTF-8.
  const Case cases[] = {
      {{nullptr, nullptr, nullptr}, false, "nothing set: the C locale"},
      {{nullptr, nullptr, "en_GB.UTF-8"}, true, "LANG alone"},
      {{nullptr, "C", "en_GB.UTF-8"}, false, "LC_CTYPE over LANG"},
      {{nullptr, "C.UTF-8", "C"}, true, "LC_CTYPE over LANG"},
      {{"C", "C.UTF-8", "en_GB.UTF-8"}, false, "LC_ALL over both"},
      {{"en_GB.UTF-8", "C", "C"}, true, "LC_ALL over both"},
      {{"", "", "en_GB.UTF-8"}, true, "empty counts as not set"},
      {{"", "C", "en_GB.UTF-8"}, false, "empty LC_ALL, then LC_CTYPE"},
  };
  for (const Case& c : cases) EXPECT_EQ(localeIsUtf8(c.variables), c.utf8) << c.why;
}

}  // namespace
}  // namespace kova
