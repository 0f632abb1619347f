/*
 * Parses the arguments once and hands the options to one of the caller's function pointers, whose
 * return value becomes the exit status. Usage errors, help and version are answered here, before
 * any handler is called.
 */
#include "app/program_modes.h"

#include <string>

#include "script/script_modes.h"

namespace kova {

int runProgram(std::span<const char* const> args, const ProgramModes& modes) {
  const ParsedOptions parsed = parseOptions(args);
  if (!parsed.options) {
    modes.writeErr("kova4: " + parsed.error + " (see kova4 --help)\n");
    return kExitUsage;
  }
  const Options& options = *parsed.options;
  switch (options.mode) {
    case Mode::kHelp:
      modes.writeOut(usageText());
      return 0;
    case Mode::kVersion:
      modes.writeOut("kova4 " + std::string(versionText()) + "\n");
      return 0;
    case Mode::kListPorts:
      return modes.listPorts();
    case Mode::kScreen:
      // Simulation is a flag, not a mode: here it picks the handler, while the trim handler finds
      // it in the options.
      return options.simulate ? modes.simulated(options) : modes.screen(options);
    case Mode::kTrim:
      return modes.trim(options);
    case Mode::kSend:
    case Mode::kStatus:
    case Mode::kOffset:
    case Mode::kStore:
    case Mode::kProbe:
    case Mode::kCalibrate:
    case Mode::kHistory:
      return modes.script(options);
  }
  return kExitUsage;  // not reached: every mode returns above
}

}  // namespace kova
