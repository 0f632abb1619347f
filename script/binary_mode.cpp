// --binary: reading, setting and storing a 10 MHz unit's offset.

#include <optional>
#include <string>

#include "script/binary_steps.h"
#include "script/mode_run.h"
#include "script/modes.h"
#include "unit/binary_offset.h"
#include "unit/offset_order.h"

namespace kova {

int runBinary(const Options& options, const ScriptEnvironment& environment) {
  ModeRun run(options, environment);
  // Usage errors first: nothing is opened for a value that cannot be sent.
  const std::optional<OffsetScale> scale = binaryScale(options, environment);
  if (!scale) return kExitUsage;
  std::optional<OffsetRequest> request;
  if (options.mode == Mode::kOffset) {
    std::string error;
    request = parseOffsetRequest(options.offsetText, *scale, options.force, error);
    if (!request) return run.usage(error);
  }
  OffsetOrder order;  // a read, unless a value was given or a store asked for
  if (request) order = {OffsetOrder::Kind::kSet, request->counts, std::nullopt};
  if (options.save) order.kind = OffsetOrder::Kind::kStore;

  return run.stopping([&]() -> int {
    SerialLink& link = run.openBinary();
    const OffsetOutcome outcome = carryOut(link, order, run.port(), kReplyTime);
    if (!outcome.offset) return run.fail(outcome);
    std::string lines;
    if (request) lines += "requested=" + request->shown + "\n";
    lines += offsetFigures(*outcome.offset, *scale);
    if (options.save) lines += "saved=eeprom\n";
    return run.print(lines);
  });
}

}  // namespace kova
