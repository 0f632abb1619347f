// readSetupFile: the three values of the setup file and what follows from them.

#include "numtext/scan.h"
#include "numtext/tuning_ratio.h"
#include "unit/setup_file.h"
#include "unit/setup_stop.h"
#include "unit/stream_slot.h"

namespace kova {

// Each stop names the file and the line of the value it came from.
Settings readSettings(SetupFile& file) {
  Settings settings;
  settings.setupName = file.name();
  const int portLine = file.line();
  settings.portText =
      describedRead(file, SetupValue::kPortText, portLine, [&] { return readTextField(file); });
  const int refHzLine = file.line();
  settings.refHz =
      describedRead(file, SetupValue::kRefHz, refHzLine, [&] { return readNumberField(file); });
  settings.refWordLine = file.line();
  settings.refWordText = describedRead(file, SetupValue::kRefWord, settings.refWordLine,
                                       [&] { return readTextField(file); });
  // By now the read may have taken the CR after the word, so a stop of the conversion names the
  // saved line, not the one the file has reached.
  settings.refWord = describedRead(file, SetupValue::kRefWord, settings.refWordLine,
                                   [&] { return hexTextToInt32(settings.refWordText); });
  // The ratio rests on two values, so its stop needs both saved lines, which describedRead could
  // not give.
  try {
    settings.wordsPerHz = wordsPerHz(settings.refWord, settings.refHz);
  } catch (const FatalStop& stop) {
    throw stop.withDetail(ratioStopDetail(stop.code(), file, refHzLine, settings.refWordLine));
  }
  return settings;
}

Settings readSetupFile(StreamSlot& slot, const std::string& directory, SetupFile::ReadCheck check) {
  slot.holdSetupFile(SetupFile::open(directory));
  // Set before readSettings, since the first byte asked for already causes a refill, and that
  // calls the check.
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
