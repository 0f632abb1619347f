// --probe: which protocol the unit on the port speaks, found without
// changing it. The binary read goes first: a text unit takes its four bytes
// as a line without a command and ignores it once a CR ends it, while a
// binary unit would take "S" as the start of a frame and lose step.

#include <optional>
#include <string>

#include "unit/binary_exchange.h"
#include "script/binary_steps.h"
#include "script/closed_output.h"
#include "script/modes.h"
#include "script/script_steps.h"
#include "unit/unit_reply.h"
#include "unit/word_frequency.h"

namespace kova {
namespace {

// After the CR that ends the half line: what a text unit answers to that
// line arrives and is thrown away before "S" goes.
constexpr std::chrono::milliseconds kHalfLineTime{100};

std::string statusFigures(const UnitStatus& status) {
  std::string figures = "R=" + status.refHzText + "\n";
  figures += "F=" + status.fText + "\n";
  figures += "word=" + status.wordText() + "\n";
  figures += "frequency=" + centihertzText(static_cast<std::int64_t>(status.centihertz)) + "\n";
  return figures;
}

}  // namespace

int runProbe(const Options& options, const ScriptEnvironment& environment) {
  const std::optional<OffsetScale> scale = binaryScale(options, environment);
  if (!scale) return kExitUsage;

  return runStopping(environment.writeErr, [&]() -> int {
    SerialLink link(environment.table, environment.checkBreak, environment.platform);
    const std::string port = openBinaryPort(link, options, environment);

    const OffsetReading binary = readOffset(link, kProbeBinaryTime);
    if (binary.offset) {
      link.close();
      return writeProduct(environment, "protocol=binary\n" + offsetFigures(*binary.offset, *scale),
                          outputProduct(options).product);
    }
    link.writeBytes("\r");
    link.readReply([](std::string_view) { return false; }, kHalfLineTime);
    link.discardInput();
    sendCommand(link, kStatusCommand);
    const Reply text = readUnitReply(link, statusReplyEnded);
    link.close();

    // An OK line (or a refusal) is a text unit's, whatever its status line says.
    if (text.end != ReplyEnd::kComplete && !okReplyEnded(text.bytes)) {
      environment.writeErr(offsetFailureMessage(binary, kProbeBinaryTime, port));
      environment.writeErr(replyFailureMessage(kStatusCommand, text, kStatusAwaited, port));
      return kExitStop;
    }
    const std::optional<UnitStatus> status =
        text.end == ReplyEnd::kComplete ? parseStatusReply(text.bytes) : std::nullopt;
    if (!status)
      environment.writeErr(replyFailureMessage(kStatusCommand, text, kStatusAwaited, port));
    return writeProduct(environment,
                        "protocol=text\n" + (status ? statusFigures(*status) : std::string()),
                        outputProduct(options).product);
  });
}

}  // namespace kova
