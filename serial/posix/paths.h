#pragma once

// The few file-system reads the port table needs (sysfs attributes,
// directory listings, links, resolved paths), through POSIX calls. None of
// them opens a device: only regular sysfs files are read.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// The bytes of a small regular file such as /proc/devices, at most `limit`
// of them; "" when it cannot be read.
std::string smallFileText(const std::string& file, std::size_t limit);

// The first line of a small file such as a sysfs attribute, without its line
// end and trailing blanks; "" when it cannot be read.
std::string firstLine(const std::string& file);

// The names in a directory, "." and ".." left out, in no particular order;
// none when it cannot be read.
std::vector<std::string> directoryNames(const std::string& directory);

// The absolute path with every link resolved (realpath), or nothing when a
// part of it does not exist.
std::optional<std::string> resolvedPath(const std::string& path);

// What a symbolic link holds, as written; nothing when `path` is not one.
std::optional<std::string> linkTarget(const std::string& path);

// `directory` + "/" + `name`, with no doubled slash.
std::string joinPath(std::string_view directory, std::string_view name);

// Whether `path` leads to something, links followed.
bool pathExists(const std::string& path);

// `path` with "." and empty parts removed and each ".." taking away the part
// before it, without looking at the file system.
std::string lexicallyNormal(std::string_view path);

// The path without its last part ("/a/b" -> "/a", "/a" -> "/").
std::string parentPath(std::string_view path);

// The last part of the path ("/a/b" -> "b").
std::string baseName(std::string_view path);

// Whether `path` lies strictly below `root` (both in normal form).
bool isBelow(std::string_view path, std::string_view root);

}  // namespace kova
