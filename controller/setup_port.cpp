/*
 * Opens a setup file by directory, by path or from bytes in memory, and hands it to the stream
 * slot before the first field is read, so the file stays held there after the return.
 */
#include "controller/setup_port.h"

#include "controller/setup_file.h"
#include "controller/stream_slot.h"

namespace kova {

std::string readSetupPort(StreamSlot& slot, const std::string& directory) {
  slot.holdSetupFile(SetupFile::open(directory));
  return readTextField(*slot.setupFile());
}

std::string readSetupPortAt(StreamSlot& slot, const std::string& path) {
  slot.holdSetupFile(SetupFile::openPath(path));
  return readTextField(*slot.setupFile());
}

std::string readSetupPortBytes(StreamSlot& slot, std::string bytes) {
  slot.holdSetupFile(SetupFile::fromBytes(std::move(bytes)));
  return readTextField(*slot.setupFile());
}

}  // namespace kova
