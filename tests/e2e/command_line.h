#pragma once

// The program started with command-line arguments: in a pseudo-terminal
// through a two-line script that passes them on, or without any terminal,
// its standard output and error caught.

#include <sys/types.h>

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

struct CommandResult {
  int status = -1;  // the wait status
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `binary` with `args` in `directory`, standard input from /dev/null,
// without a controlling terminal, and waits for it to end.
CommandResult runCommand(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& directory,
                         const std::vector<std::string>& environment = {"PATH=/usr/bin:/bin"});

}  // namespace kova::e2e
