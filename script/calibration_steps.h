#pragma once

// What the two --calibrate modes share: the measurement read from its text,
// and their messages.

#include <optional>
#include <string>
#include <string_view>

#include "script/script_environment.h"
#include "numtext/measurement_text.h"

namespace kova {

// The measurement of --calibrate TEXT; nothing, with the usage error
// written, when the text is no measurement.
std::optional<Measurement> measurementOrUsage(const std::string& text,
                                              const ScriptEnvironment& environment);

// "kova4: --calibrate: " + `text`, as one line.
std::string calibrationMessage(std::string_view text);

}  // namespace kova
