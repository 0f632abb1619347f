// --binary: reading, setting and storing a 10 MHz unit's offset.

#include <optional>
#include <string>

#include "unit/binary_exchange.h"
#include "script/binary_steps.h"
#include "script/modes.h"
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
  if (!scale) environment.writeErr(usageMessage(error));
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

std::optional<OffsetStep> setOrSay(SerialLink& link, std::int32_t offset, std::string_view port,
                                   const std::function<void(std::string_view)>& writeErr) {
  try {
    return setOffset(link, offset, kReplyTime);
  } catch (const FatalStop& stop) {
    if (stop.isBreak()) throw;
    writeErr(stopMessage(stop) +
             linkStoppedMessage(OffsetStep{kSetOffsetCommand, offset, {}}, port));
    return std::nullopt;
  }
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

  return runStopping(environment.writeErr, [&]() -> int {
    SerialLink link(environment.table, environment.checkBreak, environment.platform);
    const std::string port = openBinaryPort(link, options, environment);

    std::optional<std::int32_t> offset;  // what the unit reads back, confirmed
    if (options.save) {
      // --save alone stores what the unit holds now: read here, and passed on.
      std::optional<std::int32_t> held;
      if (!request) {
        const OffsetReading reading = readOffset(link, kReplyTime);
        if (!reading.offset) {
          link.close();
          environment.writeErr(offsetFailureMessage(reading, kReplyTime, port));
          return kExitStop;
        }
        held = reading.offset;
      }
      const StoreConfirmation store =
          storeConfirmed(link, request ? request->counts : *held, held, kReplyTime);
      link.close();
      if (store.end != StoreEnd::kConfirmed) {
        if (store.stop) environment.writeErr(stopMessage(*store.stop));
        environment.writeErr(storeFailureMessage(store, kReplyTime, port));
        return kExitStop;
      }
      offset = store.value;
    } else if (request) {
      const std::optional<OffsetStep> set =
          setOrSay(link, request->counts, port, environment.writeErr);
      link.close();
      if (!set) return kExitStop;
      if (!set->readBackMatches()) {
        environment.writeErr(setFailureMessage(*set, kReplyTime, port));
        return kExitStop;
      }
      offset = set->offset;
    } else {
      const OffsetReading reading = readOffset(link, kReplyTime);
      link.close();
      if (!reading.offset) {
        environment.writeErr(offsetFailureMessage(reading, kReplyTime, port));
        return kExitStop;
      }
      offset = reading.offset;
    }
    std::string lines;
    if (request) lines += "requested=" + request->shown + "\n";
    lines += offsetFigures(*offset, *scale);
    if (options.save) lines += "saved=eeprom\n";
    return writeProduct(environment, lines, "the offset's figures");
  });
}

}  // namespace kova
