/*
 * Turns the text of --calibrate into a measurement, or writes a usage error, and gives both
 * calibrate modes one form for their messages.
 */
#include "script/calibration_steps.h"

#include "unit/printable_bytes.h"

namespace kova {

std::optional<Measurement> measurementOrUsage(const std::string& text,
                                              const ScriptEnvironment& environment) {
  MeasurementRead read = parseMeasurement(text);
  if (!read.measurement) {
    environment.writeErr("kova4: --calibrate " + quotedArgument(text) + " " + read.error +
                         " (see kova4 --help)\n");
  }
  // Empty after a failed parse, so this one return serves both outcomes.
  return std::move(read.measurement);
}

std::string calibrationMessage(std::string_view text) {
  return "kova4: --calibrate: " + std::string(text) + "\n";
}

}  // namespace kova
