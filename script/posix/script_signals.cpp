/*
 * Turns signals recorded by the handlers into a TerminationRequest at points the script mode
 * chooses, and at the end hands the signals back to the system.
 */
#include "script/script_signals.h"

#include <csignal>

#include "console/signals.h"
#include "console/termination.h"

namespace kova {

void installScriptSignals() {
  signals::install();
}

void checkScriptSignals() {
  const TerminalEvents events = signals::take();
  // A stop is dealt with first; termination is looked at before an interrupt, so with both pending
  // the former is thrown.
  if (events.stop) signals::stopSelf();
  if (events.terminate != 0) throw TerminationRequest{events.terminate};
  if (events.interrupt) throw TerminationRequest{SIGINT};
}

void endScriptSignals() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    // An ignored signal stays ignored, as SIGHUP under nohup.
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      std::signal(sig, SIG_DFL);
    }
  }
  // Last, so a signal recorded before the defaults returned is still thrown.
  checkScriptSignals();
}

}  // namespace kova
