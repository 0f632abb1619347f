#pragma once

// The command line's modes and values, as app/command_line.h reads them and
// the script modes take them. With no arguments the program is the
// full-screen controller, reading KOVA.SET in the current directory; the
// options below add modes beside it and never change it.

#include <optional>
#include <string>

namespace kova {

enum class Mode {
  kScreen,     // the full-screen program (the default)
  kHelp,       // --help
  kVersion,    // --version
  kListPorts,  // --list-ports
  kSend,       // --send TEXT
  kStatus,     // --status
  kOffset,     // --binary --offset VALUE
  kStore,      // --binary --save: the offset the unit holds, stored
  kProbe,      // --probe
  kCalibrate,  // --calibrate MEASURED, with or without --binary
  kHistory,    // --history: the journal printed
  kTrim,       // --binary alone: the trim screen of the binary units
};

struct Options {
  Mode mode = Mode::kScreen;
  std::optional<std::string> port;     // --port DEVICE: this device instead of COMn
  std::optional<std::string> setup;    // --setup FILE: this file instead of ./KOVA.SET
  bool palette = false;                // --palette: the terminal's own 16 colours
  bool simulate = false;               // --simulate: a unit simulated on a pseudo-terminal
  bool save = false;                   // --save (with --send): store the setting in the unit
  std::string sendText;                // the entry of --send
  bool binary = false;                 // --binary: a 10 MHz unit of the binary protocol
  std::string offsetText;              // the VALUE of --offset
  std::optional<std::string> scale;    // --scale FRACTION: of the output, per count
  std::optional<std::string> nominal;  // --nominal HZ: the output the hertz figures are for
  bool force = false;         // --force: beyond the +-0.5 Hz guard (--calibrate: its guards)
  std::string calibrateText;  // the MEASURED of --calibrate
  std::optional<std::string> wordText;  // --word HEX: the word the text unit ran when measured
  bool apply = false;                   // --apply (--binary --calibrate): send the new offset
  std::optional<std::string> journal;  // --journal FILE: the journal kept there
  bool noJournal = false;               // --no-journal: none kept
};

}  // namespace kova
