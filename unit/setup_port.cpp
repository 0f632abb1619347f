#include "unit/setup_port.h"

#include <utility>

#include "unit/setup_file.h"
#include "unit/stream_slot.h"

namespace kova {

std::string readSetupPort(StreamSlot& slot, const std::string& directory,
                          SetupFile::ReadCheck check) {
  slot.holdSetupFile(SetupFile::open(directory));
  slot.setupFile()->setReadCheck(std::move(check));
  return readTextField(*slot.setupFile());
}

std::string readSetupPortAt(StreamSlot& slot, const std::string& path,
                            SetupFile::ReadCheck check) {
  slot.holdSetupFile(SetupFile::openPath(path));
  slot.setupFile()->setReadCheck(std::move(check));
  return readTextField(*slot.setupFile());
}

std::string readSetupPortBytes(StreamSlot& slot, std::string bytes) {
  slot.holdSetupFile(SetupFile::fromBytes(std::move(bytes)));
  return readTextField(*slot.setupFile());
}

}  // namespace kova
