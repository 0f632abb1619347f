// --status: the unit's status read with "S" and its figures printed.

#include <optional>
#include <string>

#include "script/closed_output.h"
#include "script/modes.h"
#include "script/script_environment.h"
#include "script/script_steps.h"
#include "unit/unit_reply.h"
#include "unit/word_frequency.h"

namespace kova {

int runStatus(const Options& options, const ScriptEnvironment& environment) {
  return runStopping(environment.writeErr, [&]() -> int {
    // The setup file is read for its COM port only; --port needs none.
    Settings settings;
    if (!options.port) {
      settings = readScriptSettings(options, environment.setupDirectory, environment.checkBreak);
    }

    environment.checkBreak();  // a signal that came meanwhile ends it before the port is touched
    SerialLink link(environment.table, environment.checkBreak, environment.platform);
    openScriptPort(link, options, settings, environment);  // waiting input is discarded at the open
    const std::string port = scriptPortName(options, settings, environment.table);
    sendCommand(link, kStatusCommand);
    const Reply reply = readUnitReply(link, statusReplyEnded);
    link.close();

    const std::optional<UnitStatus> status =
        reply.end == ReplyEnd::kComplete ? parseStatusReply(reply.bytes) : std::nullopt;
    if (!status) {
      environment.writeErr(replyFailureMessage(kStatusCommand, reply, kStatusAwaited, port));
      return kExitStop;
    }
    // One figure a line, NAME=value, so that a shell can take them with eval.
    std::string figures = "R=" + status->refHzText + "\n";
    figures += "F=" + status->fText + "\n";
    figures += "word=" + status->wordText() + "\n";
    figures += "frequency=" + centihertzText(static_cast<std::int64_t>(status->centihertz)) + "\n";
    return writeProduct(environment, figures, outputProduct(options).product);
  });
}

}  // namespace kova
