// --list-ports: the serial ports the port table finds, one line each, with
// the COM number the setup file's line 1 gives them. No port is opened.

#include <vector>

#include "script/mode_run.h"
#include "script/modes.h"
#include "serial/port_list_text.h"

namespace kova {

int runListPorts(const Options& options, const ScriptEnvironment& environment) {
  ModeRun run(options, environment);
  const std::vector<PortDescription> ports = environment.table.describePorts();
  if (ports.empty()) {
    environment.writeErr(environment.noPorts);
    return kExitDone;
  }
  return run.print(portListText(ports));
}

}  // namespace kova
