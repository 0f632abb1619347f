#include "stop/file_paths.h"

#include <dirent.h>
#include <fcntl.h>

namespace kova {

int statPath(const std::string& path, struct stat& status) {
  return ::stat(path.c_str(), &status);
}

int openPath(const std::string& path, int flags) {
  return ::open(path.c_str(), flags);
}

std::optional<std::vector<std::string>> directoryEntries(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

}  // namespace kova
