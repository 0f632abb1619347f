/*
 * Runs one script mode and returns its status, first refusing a run whose output would have
 * nowhere to go.
 */
#include "app/script_dispatch.h"

#include "script/binary_modes.h"
#include "script/calibrate_modes.h"
#include "script/closed_output.h"
#include "script/script_signals.h"

namespace kova {

int runScriptMode(const Options& options, const ScriptEnvironment& environment) {
  // A closed standard output alone refuses nothing: an empty option lets the run go on.
  if (const OutputProduct output = outputProduct(options);
      environment.stdoutClosed && !output.option.empty()) {
    environment.writeErr(closedOutputMessage(output.option, output.product));
    endScriptSignals();
    return kExitStop;
  }
  int status = 0;
  // Tested before the binary flag, so a probe with that flag set still goes to runProbe.
  if (options.mode == Mode::kProbe) {
    status = runProbe(options, environment);
  } else if (options.mode == Mode::kCalibrate) {
    status = options.binary ? runBinaryCalibrate(options, environment)
                            : runCalibrate(options, environment);
  } else if (options.binary) {
    status = runBinary(options, environment);
  } else {
    // Whatever mode is left besides kSend goes to runStatus.
    status = options.mode == Mode::kSend ? runSend(options, environment)
                                         : runStatus(options, environment);
  }
  endScriptSignals();
  return status;
}

}  // namespace kova
