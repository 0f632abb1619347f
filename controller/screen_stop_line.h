#pragma once

// The one line on standard error after a fatal stop has ended the
// full-screen program, written once the terminal is back: the screen keeps
// the report, and this line says which device or file, and why.

#include <functional>
#include <string>

#include "stop/fatal_stop.h"

namespace kova {

// The port's hint (`portHint` of the stop's code) for a stop at the port's
// open (`atPortOpen`) and for a port that took no byte ("Device timeout");
// "kova4: " and the stop's detail, with a line end, for any other stop that
// carries one; "" after a break or a stop without a detail.
std::string screenStopLine(const FatalStop& stop, bool atPortOpen,
                           const std::function<std::string(ErrorCode)>& portHint);

}  // namespace kova
