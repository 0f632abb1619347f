#pragma once

// The steps the modes for the 10 MHz binary units share (--binary, --probe,
// --binary --calibrate and the trim screen): the scale, the port from
// --port or line 1 of the setup file.

#include <optional>
#include <string>

#include "script/options.h"
#include "script/script_environment.h"
#include "serial/serial_link.h"
#include "unit/binary_offset.h"

namespace kova {

// The scale from --scale and --nominal; a usage error is written when they
// are no good.
std::optional<OffsetScale> binaryScale(const Options& options,
                                       const ScriptEnvironment& environment);
// Opens --port, or else the port of line 1 of the setup file; returns the
// port as messages name it (scriptPortName).
std::string openBinaryPort(SerialLink& link, const Options& options,
                           const ScriptEnvironment& environment);

}  // namespace kova
