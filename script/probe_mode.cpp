// --probe: which protocol the unit on the port speaks, found without
// changing it (unit/protocol_probe.h); prints protocol=binary or
// protocol=text and what was read.

#include <optional>
#include <string>

#include "script/binary_steps.h"
#include "script/mode_run.h"
#include "script/modes.h"
#include "script/script_steps.h"
#include "unit/binary_offset.h"
#include "unit/protocol_probe.h"

namespace kova {

int runProbe(const Options& options, const ScriptEnvironment& environment) {
  ModeRun run(options, environment);
  const std::optional<OffsetScale> scale = binaryScale(options, environment);
  // The scale is settled before the port is opened, so a bad one ends the mode with nothing sent.
  if (!scale) return kExitUsage;

  return run.stopping([&]() -> int {
    SerialLink& link = run.openBinary();
    const ProbeAnswer answer = probeProtocol(link, kReplyTime);
    // An offset read decides for binary at once; the text reply matters only without one.
    if (answer.binary.offset) {
      return run.print("protocol=binary\n" + offsetFigures(*answer.binary.offset, *scale));
    }
    link.close();
    // Built before the cases part, since both use it: as half of the failure when neither protocol
    // answered, or alone as a note when a text unit gave no readable status.
    const std::string noStatus =
        replyFailureMessage(kStatusCommand, answer.text, kStatusAwaited, run.port());
    if (!answer.textUnit) {
      return run.fail(offsetFailureMessage(answer.binary, kProbeBinaryTime, run.port()) + noStatus);
    }
    if (!answer.status) environment.writeErr(noStatus);
    // The protocol is known even without a status, so the mode still succeeds, printing
    // protocol=text alone.
    return run.print("protocol=text\n" +
                     (answer.status ? statusFigures(*answer.status) : std::string()));
  });
}

}  // namespace kova
