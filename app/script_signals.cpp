/*
 * Turns signals noted by the console code into a stop of the process or a TerminationRequest, a
 * terminating signal being reported ahead of an interrupt.
 */
#include "app/script_signals.h"

#include <csignal>

#include "console/signals.h"
#include "console/termination.h"

namespace kova {

void installScriptSignals() {
  signals::install();
}

void checkScriptSignals() {
  const TerminalEvents events = signals::take();
  if (events.stop) signals::stopSelf();
  if (events.terminate != 0) throw TerminationRequest{events.terminate};
  if (events.interrupt) throw TerminationRequest{SIGINT};
}

}  // namespace kova
