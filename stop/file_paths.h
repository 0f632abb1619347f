#pragma once

// Files named by paths in UTF-8, the program's text: the POSIX calls as they
// are on POSIX systems; on Windows their wide forms, so that a name outside
// the ANSI code page opens the file it names and no other.
//
// Each returns as its POSIX call does: -1 with errno set on failure (and on
// Windows the thread's last error, for systemReason).

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace kova {

// stat(2). On Windows only st_mode and st_size are filled in.
int statPath(const std::string& path, struct stat& status);
// open(2) with `flags`; on Windows always binary.
int openPath(const std::string& path, int flags);
// `path` from the root, for a message that says where a file was looked
// for ("./KOVA.SET" -> "/home/op/KOVA.SET"); `path` itself when the current
// directory cannot be had. Links are not resolved.
std::string absolutePath(const std::string& path);
// The names in `directory` ("." and ".." included), or nothing when it
// cannot be read.
std::optional<std::vector<std::string>> directoryEntries(const std::string& directory);

}  // namespace kova
