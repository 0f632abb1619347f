#pragma once

// The script modes, one function each, defined in the file of its name
// (send_mode.cpp, ...). They need no terminal (cron, stdin closed, no
// controlling terminal), print their results as lines and tell the outcome by
// their exit status. The stops and their messages are the full-screen
// program's, written as "kova4: " and the message on standard error. The
// binary units' modes take the port from --port, or from line 1 of the setup
// file, which is all such a unit's setup file needs.

#include "script/options.h"
#include "script/script_environment.h"

namespace kova {

// --send: the setup file, the entry evaluated as in the entry line, the
// command sent; one line on standard output once it has left the port. With
// --save the unit's OK to it is awaited, then "E" sent and its OK awaited.
int runSend(const Options& options, const ScriptEnvironment& environment);

// --status: "S" sent, the reply read within kReplyTime and its figures
// printed. With --port no setup file is read.
int runStatus(const Options& options, const ScriptEnvironment& environment);

// --binary --status: the offset read (2D) and its figures printed.
// --binary --offset VALUE: the offset set in RAM (2E), or with --save also
// stored in EEPROM (2C) with storeConfirmed. --binary --save: the offset the
// unit holds read and stored with storeConfirmed.
int runBinary(const Options& options, const ScriptEnvironment& environment);

// --probe: the binary read first (300 ms), then a CR and "S" CR as --status
// sends them; prints protocol=binary or protocol=text and what was read.
int runProbe(const Options& options, const ScriptEnvironment& environment);

// --list-ports: the ports the table finds, as portListText lists them;
// environment.noPorts on standard error when there is none.
int runListPorts(const Options& options, const ScriptEnvironment& environment);

// --history: the journal's files (FILE.1, then FILE) read and reported
// through the environment's writeOut; notes on writeErr. Opens no port.
int runHistory(const Options& options, const ScriptEnvironment& environment);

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
int runCalibrate(const Options& options, const ScriptEnvironment& environment);
int runBinaryCalibrate(const Options& options, const ScriptEnvironment& environment);

}  // namespace kova
