#include "script/binary_steps.h"

#include "script/script_steps.h"
#include "unit/setup_port.h"
#include "unit/stream_slot.h"

namespace kova {
namespace {

// The setup file is read for line 1 alone; --port needs none.
Settings portSettings(const Options& options, const ScriptEnvironment& environment) {
  Settings settings;
  if (options.port) return settings;
  StreamSlot slot;
  settings.portText = options.setup
                          ? readSetupPortAt(slot, *options.setup, environment.checkBreak)
                          : readSetupPort(slot, environment.setupDirectory, environment.checkBreak);
  slot.close();
  return settings;
}

}  // namespace

std::optional<OffsetScale> binaryScale(const Options& options,
                                       const ScriptEnvironment& environment) {
  std::string error;
  std::optional<OffsetScale> scale = parseOffsetScale(options.scale, options.nominal, error);
  if (!scale) environment.writeErr("kova4: " + error + " (see kova4 --help)\n");
  if (scale && environment.journal != nullptr) environment.journal->setScale(*scale);
  return scale;
}

std::string openBinaryPort(SerialLink& link, const Options& options,
                           const ScriptEnvironment& environment) {
  const Settings settings = portSettings(options, environment);
  environment.checkBreak();  // a signal that came meanwhile ends it before the port is touched
  openScriptPort(link, options, settings, environment);  // waiting input is discarded at the open
  return scriptPortName(options, settings, environment.table);
}

}  // namespace kova
