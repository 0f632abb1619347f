#pragma once

// The script modes for the 10 MHz units that speak the binary protocol, and
// the probe that tells the two kinds of unit apart. They share the text
// script modes' environment, stops, bounds and exit statuses; the port comes
// from --port, or from line 1 of the setup file, which is all such a unit's
// setup file needs.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "script/options.h"
#include "script/script_modes.h"
#include "unit/binary_exchange.h"
#include "unit/binary_offset.h"
#include "serial/serial_link.h"

namespace kova {

// --binary --status: the offset read (2D) and its figures printed.
// --binary --offset VALUE: the offset set in RAM (2E), or with --save also
// stored in EEPROM (2C) with storeConfirmed. --binary --save: the offset the
// unit holds read and stored with storeConfirmed.
int runBinary(const Options& options, const ScriptEnvironment& environment);

// --probe: the binary read first (300 ms), then a CR and "S" CR as --status
// sends them; prints protocol=binary or protocol=text and what was read.
int runProbe(const Options& options, const ScriptEnvironment& environment);

// What the two share. The scale from --scale and --nominal; a usage error
// is written when they are no good.
std::optional<OffsetScale> binaryScale(const Options& options,
                                       const ScriptEnvironment& environment);
// Opens --port, or else the port of line 1 of the setup file; returns the
// port as messages name it (scriptPortName).
std::string openBinaryPort(SerialLink& link, const Options& options,
                           const ScriptEnvironment& environment);

// setOffset within kReplyTime; when the link stops on the way, the stop and
// linkStoppedMessage are written and there is nothing.
std::optional<OffsetStep> setOrSay(SerialLink& link, std::int32_t offset, std::string_view port,
                                   const std::function<void(std::string_view)>& writeErr);

// How long a binary unit has to answer the probe's read.
inline constexpr std::chrono::milliseconds kProbeBinaryTime{300};

}  // namespace kova
