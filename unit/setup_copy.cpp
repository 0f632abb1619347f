#include "unit/setup_copy.h"

#include <memory>

#include "numtext/hex.h"
#include "unit/frequency_command.h"
#include "unit/setup_file.h"

namespace kova {

SetupCopy setupCopyOf(std::string bytes, const std::string& name) {
  // A 0x1A byte ends the file for the reader; nothing after it is copied.
  if (const std::size_t end = bytes.find('\x1A'); end != std::string::npos) bytes.resize(end);
  SetupCopy copy;
  copy.settings = readSettings(*SetupFile::fromBytes(bytes, name));
  // The first two values read again: what they leave unread begins with the
  // third value, and everything before it is kept.
  const std::unique_ptr<SetupFile> file = SetupFile::fromBytes(bytes);
  readTextField(*file);
  readNumberField(*file);
  std::size_t rest = 0;
  while (file->takeByte() >= 0) ++rest;
  copy.keptLines = bytes.substr(0, bytes.size() - rest);
  return copy;
}

SetupCopy readSetupCopy(const std::optional<std::string>& path, const std::string& directory) {
  std::string bytes;
  std::string name;
  {
    const std::unique_ptr<SetupFile> file =
        path ? SetupFile::openPath(*path) : SetupFile::open(directory);
    name = file->name();
    // Up to the end of the file or a 0x1A byte, which the reader treats alike.
    for (int byte = file->takeByte(); byte >= 0; byte = file->takeByte()) {
      if (bytes.size() == kSetupCopyLimit) {
        SetupCopy copy;
        copy.tooLong = true;
        return copy;
      }
      bytes += static_cast<char>(byte);
    }
  }
  return setupCopyOf(std::move(bytes), name);
}

std::string correctedSetupText(const SetupCopy& copy, std::int32_t word) {
  return copy.keptLines + eightHexDigits(word) + "\r\n";
}

}  // namespace kova
