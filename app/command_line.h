#pragma once

// Reading the command line into Options, and the texts of --help and
// --version.

#include <span>
#include <string>
#include <string_view>

#include "app/option_table.h"
#include "script/options.h"

namespace kova {

struct ParsedOptions {
  std::optional<Options> options;  // none: `error` says why
  std::string error;               // one line, without the program name
};

// Reads the arguments after the program name. Options take their value as
// the next argument or after "=" (--port=/dev/ttyUSB0).
ParsedOptions parseOptions(std::span<const char* const> args);

// The --help text, made from the option table: the texts of the program
// built for, or those of `platform`.
std::string usageText(HelpPlatform platform = kBuiltFor);

// The version, as CMake's project version.
std::string_view versionText();

}  // namespace kova
