// Files by UTF-8 path on Windows: the C runtime's wide calls, which take the
// name as the system does; the narrow ones would take it in the ANSI code
// page, with best-fit mapping ("Ω.SET" read as "O.SET").

#include "stop/file_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <io.h>

#include <climits>
#include <cstdlib>

#include "stop/windows/utf8_text.h"

namespace kova {

int statPath(const std::string& path, struct stat& status) {
  struct _stat64 wide {};
  if (::_wstat64(wideFromUtf8(path).c_str(), &wide) != 0) return -1;
  status = {};
  status.st_mode = wide.st_mode;
  status.st_size = wide.st_size > LONG_MAX ? LONG_MAX : static_cast<long>(wide.st_size);
  return 0;
}

int openPath(const std::string& path, int flags) {
  return ::_wopen(wideFromUtf8(path).c_str(), flags | _O_BINARY);
}

std::string absolutePath(const std::string& path) {
  wchar_t* full = ::_wfullpath(nullptr, wideFromUtf8(path).c_str(), 0);
  if (full == nullptr) return path;
  std::string absolute = utf8FromWide(full);
  ::free(full);
  return absolute;
}

std::optional<std::vector<std::string>> directoryEntries(const std::string& directory) {
  _WDIR* dir = ::_wopendir(wideFromUtf8(directory).c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const _wdirent* entry = ::_wreaddir(dir)) names.push_back(utf8FromWide(entry->d_name));
  ::_wclosedir(dir);
  return names;
}

}  // namespace kova
