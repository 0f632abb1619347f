// readSetupFile: the three values of the setup file and what follows from them.

#include "unit/setup_file.h"
#include "unit/stream_slot.h"
#include "numtext/scan.h"
#include "numtext/tuning_ratio.h"

namespace kova {

Settings readSettings(SetupFile& file) {
  Settings settings;
  settings.portText = readTextField(file);
  settings.refHz = readNumberField(file);
  settings.refWordText = readTextField(file);
  settings.refWord = hexTextToInt32(settings.refWordText);
  settings.wordsPerHz = wordsPerHz(settings.refWord, settings.refHz);
  return settings;
}

Settings readSetupFile(StreamSlot& slot, const std::string& directory, SetupFile::ReadCheck check) {
  slot.holdSetupFile(SetupFile::open(directory));
  slot.setupFile()->setReadCheck(std::move(check));
  return readSettings(*slot.setupFile());
}

Settings readSetupFileAt(StreamSlot& slot, const std::string& path, SetupFile::ReadCheck check) {
  slot.holdSetupFile(SetupFile::openPath(path));
  slot.setupFile()->setReadCheck(std::move(check));
  return readSettings(*slot.setupFile());
}

Settings readSetupBytes(StreamSlot& slot, std::string bytes) {
  slot.holdSetupFile(SetupFile::fromBytes(std::move(bytes)));
  return readSettings(*slot.setupFile());
}

}  // namespace kova
