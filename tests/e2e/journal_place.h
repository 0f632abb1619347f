#pragma once

// Where the journal of a program the tests start goes: into the directory
// it runs in, never into the home of whoever runs the tests (CI runs as
// root with HOME=/root). A test that sets XDG_STATE_HOME or HOME itself, or
// passes --journal, chooses for itself.

#include <filesystem>
#include <string>
#include <vector>

namespace kova::e2e {

inline constexpr const char* kJournalState = ".state";

inline std::vector<std::string> withJournalPlace(std::vector<std::string> environment,
                                                 const std::string& directory) {
  for (const std::string& entry : environment) {
    if (entry.starts_with("XDG_STATE_HOME=") || entry.starts_with("HOME=")) return environment;
  }
  const std::string base = directory.empty() ? std::filesystem::current_path().string() : directory;
  environment.push_back("XDG_STATE_HOME=" + base + "/" + kJournalState);
  return environment;
}

// The journal a program run in `directory` keeps when the test chose no other.
inline std::string journalIn(const std::string& directory) {
  return directory + "/" + kJournalState + "/kova4/journal";
}

}  // namespace kova::e2e
