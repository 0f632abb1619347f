#pragma once

// --calibrate MEASURED: from a measured output to the corrected setting.
// The measurement forms are those of numtext/measurement_text.h.
//
// A text-protocol unit (no --binary): the setup file is read by the
// program's own rules, the corrected word computed, and the corrected setup
// file written to standard output, lines 1 and 2 as the file has them, line 3
// the new word, CR LF line ends; standard error gets the explanation. No port
// is opened and no file is written. A measurement more than 10^-6 from what
// the word run gives by the setup file is refused unless --force.
//
// A binary unit (--binary): the offset is read from the unit and the new one
// computed; both are explained on standard error and given as NAME=value
// lines on standard output. Only --apply sends it (2E, or 2C with --save) and
// reads it back. A new offset beyond +-0.5 Hz at the nominal output is
// refused unless --force, as --offset does.
//
// Exit statuses as the script modes': 2 for a measurement, word or offset
// refused (nothing sent, nothing written), 3 for a stop (setup file, port,
// no good reply, a read-back that differs).

#include "script/options.h"
#include "script/script_modes.h"

namespace kova {

int runCalibrate(const Options& options, const ScriptEnvironment& environment);
int runBinaryCalibrate(const Options& options, const ScriptEnvironment& environment);

}  // namespace kova
