/*
 * Runs the trim screen from the opening of the port to the summary. The console's break check is
 * handed to the serial link, LinkTrimUnit gets its port through a callback that returns a refusal
 * as text, and TrimLoop works with the console and that unit. The link reports to the run journal,
 * whose warning joins the summary at the end. The options must have passed trimOptionsUsable
 * first, since the scale is taken here without a test.
 */
#include "app/trim_run.h"

#include <ctime>
#include <memory>
#include <optional>

#include "console/termination.h"
#include "console/text_console.h"
#include "controller/link_trim_unit.h"
#include "controller/port_device.h"
#include "controller/simulation_report.h"
#include "controller/trim_loop.h"
#include "numtext/clock_text.h"
#include "script/binary_steps.h"
#include "script/run_journal.h"
#include "script/script_environment.h"
#include "script/script_steps.h"
#include "serial/serial_link.h"
#include "stop/fatal_stop.h"
#include "unit/binary_offset.h"

namespace kova {

bool trimOptionsUsable(const Options& options,
                       const std::function<void(std::string_view)>& writeErr) {
  ScriptEnvironment usage;
  usage.writeErr = writeErr;
  return binaryScale(options, usage).has_value();
}

TrimRunResult runTrimScreen(TerminalPort& terminal, const Options& options,
                            const TrimRunEnvironment& environment) {
  std::string error;
  const OffsetScale scale = *parseOffsetScale(options.scale, options.nominal, error);
  TrimRunResult result;
  TextConsole console(terminal, environment.colours);
  SerialLink link(
      environment.table, [&console] { console.checkBreak(); }, environment.serialCalls);
  // Every exchange in the journal; its warning goes out with the summary.
  const std::unique_ptr<RunJournal> journal = journalFor(options, environment.table);
  // The scale and the simulated name are set before the link gets its observer, so the journal has
  // them from the first exchange on.
  journal->link.setScale(scale);
  if (!environment.simulatedDevice.empty()) journal->link.setSimulated(std::string(kSimulatedName));
  link.setObserver(&journal->link);

  // The port: the simulated line, --port, or line 1 of the setup file,
  // opened as the script modes open it.
  ScriptEnvironment portEnvironment;
  portEnvironment.table = environment.table;
  portEnvironment.checkBreak = [&console] { console.checkBreak(); };
  portEnvironment.portHint = environment.portHint;
  portEnvironment.journal = &journal->link;
  const auto openPort = [&](LinkTrimUnit::PortNames& names) -> std::optional<std::string> {
    try {
      if (!environment.simulatedDevice.empty()) {
        names = {std::string(kSimulatedName), std::string(kSimulatedName)};
        link.openDevice(environment.simulatedDevice);
        return std::nullopt;
      }
      names.message = openBinaryPort(link, options, portEnvironment);
      // The screen names a COM port without its device, a --port device as row 5 does.
      names.shown = options.port ? portDeviceAt(*options.port).shownName
                                 : names.message.substr(0, names.message.find(" ("));
      return std::nullopt;
    } catch (const PortOpenStop& refused) {
      return stopMessage(refused.stop) + refused.hint;
    } catch (const FatalStop& stop) {
      // A break is no refusal of the port: it goes on as an exception instead of becoming text for
      // the screen.
      if (stop.isBreak()) throw;
      return stopMessage(stop);
    }
  };

  LinkTrimUnit unit(link, openPort, kReplyTime);
  TrimLoop loop(console, unit, TrimSetup{scale, options.force, environment.promptAllowed, [] {
                                           return clockText(std::time(nullptr));
                                         }});
  try {
    const TrimEnd end = loop.run();
    result.exitCode = end == TrimEnd::kQuit ? kExitDone : kExitStop;
    result.summary = loop.summary();
  } catch (const TerminationRequest& request) {
    // exitCode stays 0 on this path, so the caller has to look at endSignal first; the loop's
    // summary is not taken.
    result.endSignal = request.signal;
    journal->link.ended("signal", signalName(request.signal));
  }
  // A close that throws must not keep the console from being released or the result from being
  // returned.
  try {
    link.close();
  } catch (...) {
  }
  console.release();
  result.summary += journal->journal.takeWarning();
  return result;
}

}  // namespace kova
