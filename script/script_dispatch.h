#pragma once

// Which script mode the options name, run in the environment of the Linux or
// the Windows program.

#include "script/options.h"
#include "script/script_environment.h"

namespace kova {

// Runs the script mode of `options` (--send, --status, --binary, --probe,
// --calibrate); a signal that arrived after the mode's last check ends it all
// the same (TerminationRequest).
int runScriptMode(const Options& options, ScriptEnvironment environment);

}  // namespace kova
