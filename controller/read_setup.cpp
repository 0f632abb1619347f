// readSetupFile: the three values of the setup file and what follows from them.

#include "controller/setup_file.h"
#include "controller/stream_slot.h"
#include "numtext/ext64.h"
#include "numtext/round.h"
#include "numtext/scan.h"

namespace kova {

Settings readSettings(SetupFile& file) {
  Settings settings;
  settings.portText = readTextField(file);
  settings.refHz = readNumberField(file);
  settings.refWordText = readTextField(file);
  settings.refWord = roundToInt32(textToNumber("&H" + settings.refWordText));
  // Both integers exactly, the quotient with a 64-bit significand, stored as
  // a double. A zero refHz stops here ("Division by zero", or "Overflow" for 0 / 0).
  settings.wordsPerHz =
      (Ext64::fromInt64(settings.refWord) / Ext64::fromInt64(settings.refHz)).toDouble();
  return settings;
}

Settings readSetupFile(StreamSlot& slot, const std::string& directory) {
  slot.holdSetupFile(SetupFile::open(directory));
  return readSettings(*slot.setupFile());
}

}  // namespace kova
