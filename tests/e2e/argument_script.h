#pragma once

// The program started with command-line arguments in a pseudo-terminal,
// through a two-line script that passes them on.

#include <filesystem>
#include <string>
#include <vector>

namespace kova::e2e {

// Writes an executable script in `directory` that runs `binary` with `args`
// and returns its path: a binary for the pseudo-terminal session, which
// starts a program without arguments. The script execs, so the program keeps
// the script's process.
std::string argumentScript(const std::filesystem::path& directory, const std::string& binary,
                           const std::vector<std::string>& args);

}  // namespace kova::e2e
