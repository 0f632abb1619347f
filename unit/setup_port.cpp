/*
 * Puts the setup file into the slot, from a directory, a path or memory, then reads its first
 * field alone through one shared helper.
 */
#include "unit/setup_port.h"

#include <utility>

#include "unit/setup_file.h"
#include "unit/setup_stop.h"
#include "unit/stream_slot.h"

namespace kova {
namespace {

// Line 1, with the detail of a stop it raises.
std::string portTextOf(SetupFile& file) {
  // file.line() is evaluated as an argument, before the lambda takes a byte, so it is the line the
  // field begins on.
  return describedRead(file, SetupValue::kPortText, file.line(),
                       [&] { return readTextField(file); });
}

}  // namespace

std::string readSetupPort(StreamSlot& slot, const std::string& directory,
                          SetupFile::ReadCheck check) {
  slot.holdSetupFile(SetupFile::open(directory));
  slot.setupFile()->setReadCheck(std::move(check));
  return portTextOf(*slot.setupFile());
}

std::string readSetupPortAt(StreamSlot& slot, const std::string& path, SetupFile::ReadCheck check) {
  slot.holdSetupFile(SetupFile::openPath(path));
  slot.setupFile()->setReadCheck(std::move(check));
  return portTextOf(*slot.setupFile());
}

std::string readSetupPortBytes(StreamSlot& slot, std::string bytes) {
  // No check is set: refill() returns before calling one when there is no descriptor.
  slot.holdSetupFile(SetupFile::fromBytes(std::move(bytes)));
  return portTextOf(*slot.setupFile());
}

}  // namespace kova
