/*
 * Carries a script mode from its options to an open port and turns whatever stops it into text and
 * an exit status. The settings from readScriptSettings give openScriptPort its COM port unless a
 * --port device takes its place. Failures travel as exceptions, gaining a detail or a hint on the
 * way, and runStopping at the outside writes them to standard error.
 */
#include "script/script_steps.h"

#include "script/closed_output.h"
#include "script/script_environment.h"
#include "serial/port_hint.h"
#include "unit/printable_bytes.h"
#include "unit/setup_file.h"
#include "unit/stream_slot.h"

namespace kova {
namespace {

// Enough of a setup file's port text.
constexpr std::size_t kShownPortText = 20;

}  // namespace

std::string setupFileName(const Options& options) {
  return options.setup ? withoutControls(*options.setup) : std::string(SetupFile::kFileName);
}

Settings readScriptSettings(const Options& options, const std::string& directory,
                            const std::function<void()>& checkSignals) {
  StreamSlot slot;
  const Settings settings = options.setup ? readSetupFileAt(slot, *options.setup, checkSignals)
                                          : readSetupFile(slot, directory, checkSignals);
  slot.close();
  return settings;
}

void openScriptPort(SerialLink& link, const Options& options, const Settings& settings,
                    const ScriptEnvironment& environment) {
  // The limit and the observer are set before the open, so they are in place from the link's first
  // moment.
  link.setStallLimit(kStallTime);
  link.setObserver(environment.journal);  // every exchange on it goes into the journal
  try {
    if (options.port) {
      link.openDevice(*options.port);
    } else {
      link.open(settings.portText);
    }
  } catch (const FatalStop& stop) {
    // A console refusal is looked at first and leaves with its own detail, never with a hint. With
    // port text "1" and device "/dev/ttyS0" the port is named "COM1 (/dev/ttyS0)"; a --port device
    // is named alone.
    if (const std::optional<ConsoleRefusal>& refused = link.consoleRefused()) {
      const std::string port =
          options.port ? refused->device : "COM" + settings.portText + " (" + refused->device + ")";
      throw stop.withDetail(systemConsoleDetail(port, refused->tty));
    }
    // A break is no fault of the port, so it passes on without detail or hint.
    if (stop.isBreak()) throw;
    FatalStop detailed = stop;
    if (!options.port && stop.code() == ErrorCode::kBadFileName) {
      detailed = stop.withDetail(setupFileName(options) + ": line 1 \"" +
                                 printableBytes(settings.portText, kShownPortText) +
                                 "\" names no port (1 is COM1, 2 is COM2)");
    }
    // The hint is chosen by the original stop's code. Without one the stop leaves as a plain
    // FatalStop; with one it is wrapped in PortOpenStop, which runStopping catches separately.
    const std::string hint =
        environment.portHint
            ? environment.portHint(
                  stop.code(),
                  PortRequest{settings.portText, options.port, {}, link.deviceRefused(), true})
            : std::string();
    if (hint.empty()) throw detailed;
    throw PortOpenStop{detailed, withoutControls(hint)};
  }
}

// Port text "2" with device "/dev/ttyS1" gives "COM2 (/dev/ttyS1)"; when the table has no device
// for it, just "COM2".
std::string scriptPortName(const Options& options, const Settings& settings,
                           const PortTable& table) {
  if (options.port) return withoutControls(*options.port);
  const std::string com = "COM" + settings.portText;
  const int number = settings.portText == "2" ? 2 : 1;
  const std::string device = table.devicePath(number);
  // On Windows COMn is its own device: "\\.\COM1" adds nothing.
  if (device.empty() || device.ends_with("\\" + com)) return com;
  return com + " (" + device + ")";
}

// A break gives the single line "kova4: *Break*", even if the stop carries a detail.
std::string stopMessage(const FatalStop& stop) {
  std::string text =
      "kova4: " + std::string(stop.isBreak() ? "*Break*" : errorMessage(stop.code())) + "\n";
  // The detail may name a path as it was given.
  if (!stop.isBreak() && !stop.detail().empty()) {
    text += "kova4: " + withoutControls(stop.detail()) + "\n";
  }
  return text;
}

int writeProduct(const ScriptEnvironment& environment, std::string_view text,
                 std::string_view product) {
  if (!environment.writeOutWhole) {
    environment.writeOut(text);
    return kExitDone;
  }
  if (environment.writeOutWhole(text)) return kExitDone;
  environment.writeErr(unwrittenOutputMessage(product));
  return kExitStop;
}

// The mode's own status, such as kExitBadValue, is returned unchanged. PortOpenStop holds a
// FatalStop but does not derive from it, hence the second handler.
int runStopping(const std::function<void(std::string_view)>& writeErr,
                const std::function<int()>& mode) {
  try {
    return mode();
  } catch (const FatalStop& stop) {
    writeErr(stopMessage(stop));
    return kExitStop;
  } catch (const PortOpenStop& stop) {
    writeErr(stopMessage(stop.stop) + stop.hint);
    return kExitStop;
  }
}

}  // namespace kova
