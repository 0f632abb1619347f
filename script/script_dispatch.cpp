/*
 * Runs one script mode between two signal checks' worth of bookkeeping: the output is checked
 * first, then the journal is made and lent to the environment, the mode runs, and the signals are
 * given back last. A termination request is noted in the journal on its way to the caller.
 */
#include "script/script_dispatch.h"

#include "console/termination.h"
#include "script/binary_steps.h"
#include "script/modes.h"
#include "script/closed_output.h"
#include "script/history.h"
#include "script/run_journal.h"
#include "script/script_signals.h"

namespace kova {
namespace {

int runMode(const Options& options, const ScriptEnvironment& environment) {
  if (options.mode == Mode::kHistory) return runHistory(options, environment);
  if (options.mode == Mode::kListPorts) return runListPorts(options, environment);
  // Probe and calibrate are picked before the binary test below, which would otherwise send
  // --binary --calibrate to runBinary.
  if (options.mode == Mode::kProbe) return runProbe(options, environment);
  if (options.mode == Mode::kCalibrate) {
    return options.binary ? runBinaryCalibrate(options, environment)
                          : runCalibrate(options, environment);
  }
  if (options.binary) return runBinary(options, environment);
  return options.mode == Mode::kSend ? runSend(options, environment)
                                     : runStatus(options, environment);
}

}  // namespace

int runScriptMode(const Options& options, ScriptEnvironment environment) {
  // Refused before the journal is made or a port opened, and only for options whose product goes
  // to standard output.
  if (const OutputProduct output = outputProduct(options);
      environment.stdoutClosed && !output.option.empty()) {
    environment.writeErr(closedOutputMessage(output.option, output.product));
    endScriptSignals();
    return kExitStop;
  }
  const std::unique_ptr<RunJournal> journal = journalFor(options, environment.table);
  journal->journal.setWarningSink(environment.writeErr);
  // The environment is this function's own copy, and the journal outlives the mode's run, so the
  // plain pointer holds throughout it.
  environment.journal = &journal->link;
  int status = 0;
  try {
    status = runMode(options, environment);
    journal->link.closing();  // a command left without a reply read went out
  } catch (const TerminationRequest& request) {
    // Recorded before the rethrow, while the journal still exists; unwinding destroys it.
    journal->link.ended("signal", signalName(request.signal));
    throw;
  }
  // Outside the try: a signal found this late still throws to the caller, but after closing() has
  // finished the records.
  endScriptSignals();
  return status;
}

}  // namespace kova
