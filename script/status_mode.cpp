// --status: the unit's status read with "S" and its figures printed.

#include <optional>

#include "script/mode_run.h"
#include "script/modes.h"
#include "script/script_steps.h"
#include "unit/unit_reply.h"

namespace kova {

int runStatus(const Options& options, const ScriptEnvironment& environment) {
  ModeRun run(options, environment);
  return run.stopping([&]() -> int {
    // The setup file is read for its COM port only; --port needs none.
    SerialLink& link = run.open(options.port ? Settings{} : run.settings());
    sendCommand(link, kStatusCommand);
    const Reply reply = readUnitReply(link, statusReplyEnded);

    const std::optional<UnitStatus> status =
        reply.end == ReplyEnd::kComplete ? parseStatusReply(reply.bytes) : std::nullopt;
    if (!status) {
      return run.fail(replyFailureMessage(kStatusCommand, reply, kStatusAwaited, run.port()));
    }
    return run.print(statusFigures(*status));
  });
}

}  // namespace kova
