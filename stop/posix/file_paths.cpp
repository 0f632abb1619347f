/*
 * Passes stat and open straight to POSIX with errno left as they set it, and builds absolute paths
 * and directory listings on getcwd and readdir.
 */
#include "stop/file_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <string_view>

namespace kova {

int statPath(const std::string& path, struct stat& status) {
  return ::stat(path.c_str(), &status);
}

int openPath(const std::string& path, int flags) {
  return ::open(path.c_str(), flags);
}

std::string absolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  char directory[PATH_MAX];
  if (::getcwd(directory, sizeof directory) == nullptr) return path;
  // Leading "./" pairs are dropped one by one: "././a" in "/home/op" gives "/home/op/a". A "../"
  // stays in the result.
  std::string_view rest = path;
  while (rest.starts_with("./")) rest.remove_prefix(2);
  std::string absolute = directory;
  // The root directory already ends in a slash; adding another would give "//a".
  if (!absolute.ends_with('/')) absolute += '/';
  return absolute + std::string(rest);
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
