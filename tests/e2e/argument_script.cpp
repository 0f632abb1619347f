/*
 * Builds a small sh script that replaces itself with the given program, each argument quoted so
 * that the shell passes it on unchanged.
 */
#include "argument_script.h"

#include <sys/stat.h>

#include <fstream>

namespace kova::e2e {
namespace {

// A word for sh: single-quoted, a quote inside as '\''.
std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  // For example, it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string argumentScript(const std::filesystem::path& directory, const std::string& binary,
                           const std::vector<std::string>& args) {
  const std::filesystem::path script = directory / "with-arguments.sh";
  std::string line = "exec " + shellQuoted(binary);
  for (const std::string& arg : args) line += " " + shellQuoted(arg);
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the script is used.
  std::ofstream(script) << "#!/bin/sh\n" << line << "\n";
  ::chmod(script.c_str(), 0755);
  return script.string();
}

}  // namespace kova::e2e
