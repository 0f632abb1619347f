#include "app/trim_run.h"

#include <ctime>
#include <optional>

#include "app/binary_offset.h"
#include "app/link_trim_unit.h"
#include "app/port_device.h"
#include "app/script_modes.h"
#include "app/script_steps.h"
#include "app/trim_loop.h"
#include "console/termination.h"
#include "console/text_console.h"
#include "controller/setup_port.h"
#include "controller/stream_slot.h"
#include "serial/serial_link.h"
#include "stop/fatal_stop.h"

namespace kova {
namespace {

constexpr std::string_view kSimulatedName = "simulator";

// The local time of day for the record: "14:02:11".
std::string clockText() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  char text[16] = "--:--:--";
  if (local != nullptr) std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}


}  // namespace

bool trimOptionsUsable(const Options& options,
                       const std::function<void(std::string_view)>& writeErr) {
  std::string error;
  if (parseOffsetScale(options.scale, options.nominal, error)) return true;
  writeErr("kova4: " + error + " (see kova4 --help)\n");
  return false;
}

TrimRunResult runTrimScreen(TerminalPort& terminal, const Options& options,
                            const TrimRunEnvironment& environment) {
  std::string error;
  const OffsetScale scale = *parseOffsetScale(options.scale, options.nominal, error);
  TrimRunResult result;
  TextConsole console(terminal, environment.colours);
  SerialLink link(environment.table, [&console] { console.checkBreak(); });

  // The port: the simulated line, --port, or line 1 of the setup file.
  const auto openPort = [&](std::string& name) -> std::optional<std::string> {
    std::string portText;
    try {
      if (!environment.simulatedDevice.empty()) {
        name = kSimulatedName;
        link.openDevice(environment.simulatedDevice);
        return std::nullopt;
      }
      Settings settings;
      if (options.port) {
        name = portDeviceAt(*options.port).shownName;
      } else {
        StreamSlot slot;
        const auto check = [&console] { console.checkBreak(); };
        settings.portText = options.setup ? readSetupPortAt(slot, *options.setup, check)
                                          : readSetupPort(slot, ".", check);
        slot.close();
        portText = settings.portText;
        name = "COM" + portText;
      }
      openScriptPort(link, options, settings);
      return std::nullopt;
    } catch (const FatalStop& stop) {
      if (stop.isBreak()) throw;
      std::string text = stopMessage(stop);
      if (environment.portHint) text += environment.portHint(stop.code(), portText);
      return text;
    }
  };

  LinkTrimUnit unit(link, openPort, kReplyTime);
  TrimLoop loop(console, unit, TrimSetup{scale, options.force, environment.promptAllowed, clockText});
  try {
    const TrimEnd end = loop.run();
    result.exitCode = end == TrimEnd::kQuit ? kExitDone : kExitStop;
    result.summary = loop.summary();
  } catch (const TerminationRequest& request) {
    result.endSignal = request.signal;
  }
  try {
    link.close();
  } catch (...) {
  }
  console.release();
  return result;
}

}  // namespace kova
