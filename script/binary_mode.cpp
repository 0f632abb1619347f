// --binary: reading, setting and storing a 10 MHz unit's offset.

#include <optional>
#include <string>

#include "unit/binary_exchange.h"
#include "script/binary_modes.h"
#include "unit/binary_offset.h"
#include "script/script_steps.h"
#include "unit/setup_port.h"
#include "unit/stream_slot.h"
#include "unit/binary_frame.h"

namespace kova {
namespace {

std::string usageMessage(const std::string& error) {
  return "kova4: " + error + " (see kova4 --help)\n";
}

// The setup file is read for line 1 alone; --port needs none.
Settings portSettings(const Options& options, const ScriptEnvironment& environment) {
  Settings settings;
  if (options.port) return settings;
  StreamSlot slot;
  settings.portText =
      options.setup ? readSetupPortAt(slot, *options.setup, environment.checkBreak)
                    : readSetupPort(slot, environment.setupDirectory, environment.checkBreak);
  slot.close();
  return settings;
}

}  // namespace

std::optional<OffsetScale> binaryScale(const Options& options,
                                       const ScriptEnvironment& environment) {
  std::string error;
  std::optional<OffsetScale> scale = parseOffsetScale(options.scale, options.nominal, error);
  if (!scale) environment.writeErr(usageMessage(error));
  return scale;
}

void openBinaryPort(SerialLink& link, const Options& options,
                    const ScriptEnvironment& environment) {
  const Settings settings = portSettings(options, environment);
  environment.checkBreak();  // a signal that came meanwhile ends it before the port is touched
  openScriptPort(link, options, settings);  // waiting input is discarded at the open
}

int runBinary(const Options& options, const ScriptEnvironment& environment) {
  // Usage errors first: nothing is opened for a value that cannot be sent.
  const std::optional<OffsetScale> scale = binaryScale(options, environment);
  if (!scale) return kExitUsage;
  std::optional<OffsetRequest> request;
  if (options.mode == Mode::kOffset) {
    std::string error;
    request = parseOffsetRequest(options.offsetText, *scale, options.force, error);
    if (!request) {
      environment.writeErr(usageMessage(error));
      return kExitUsage;
    }
  }

  return runStopping(environment.writeErr, [&] {
    SerialLink link(environment.table, environment.checkBreak, environment.platform);
    openBinaryPort(link, options, environment);

    std::optional<std::int32_t> sent;  // what was set, for the read-back
    if (options.mode != Mode::kStatus) {
      if (request) {
        sent = request->counts;
      } else {  // --save alone: what the unit holds now
        const OffsetReading held = readOffset(link, kReplyTime);
        if (!held.offset) {
          link.close();
          environment.writeErr(offsetFailureMessage(held, kReplyTime));
          return kExitStop;
        }
        sent = *held.offset;
      }
      sendOffset(link, options.save ? kStoreOffsetCommand : kSetOffsetCommand, *sent);
    }
    const OffsetReading reading = readOffset(link, kReplyTime);
    link.close();

    if (!reading.offset) {
      environment.writeErr(offsetFailureMessage(reading, kReplyTime));
      return kExitStop;
    }
    if (sent && *reading.offset != *sent) {
      const std::string command =
          hexBytes(offsetFrame(options.save ? kStoreOffsetCommand : kSetOffsetCommand, *sent));
      environment.writeErr("kova4: offset " + std::to_string(*sent) + " sent (" + command +
                           "), but the unit reads back " + std::to_string(*reading.offset) + "\n");
      return kExitStop;
    }
    std::string lines;
    if (request) lines += "requested=" + request->shown + "\n";
    lines += offsetFigures(*reading.offset, *scale);
    if (options.save) lines += "saved=eeprom\n";
    environment.writeOut(lines);
    return kExitDone;
  });
}

}  // namespace kova
