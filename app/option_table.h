/*
 * Holds each option's name, value and help text in constant tables, with the small lookups that
 * pick the wording for a platform. An OptionRow points to its OptionGroup, and kOptionGroups gives
 * that group its heading and its place in the printed order. parseOptions searches kOptionTable by
 * name, while the manual page generator walks the groups and, for each, the rows that belong to
 * it. kOptionRules is prose only: the exclusions themselves are coded in parseOptions and its
 * helpers, so a change there needs the matching sentence here. Everything is constexpr, so nothing
 * depends on initialization order.
 */
#pragma once

// The command line's options as data, one row per option. parseOptions reads
// the names and which take a value; --help and the OPTIONS section of the
// manual page (docs/kova4.1, written by app/generator/) are made from the
// rows, so the three cannot differ. A new option is one more row here, in the
// group it belongs to; the Command line table of docs/scripts.md names it too
// (a test checks both documents).

#include <array>
#include <string_view>

namespace kova {

// A group decides only where an option is shown; parseOptions never looks at it. Options may
// therefore work with modes outside their group: --save stands with the scripts and also goes with
// --binary, and --probe stands with the binary options although it is refused together with
// --binary. The order of the enumerators has no effect on the manual page, which follows
// kOptionGroups. A new enumerator needs an entry there, or its rows are left out of the page.
enum class OptionGroup {
  kFullScreen,   // only for the full-screen program
  kGeneral,      // for both, and the options that only print
  kScripts,      // the script modes, which need no terminal
  kBinary,       // the 10 MHz units of the binary protocol
  kCalibration,  // from a measured output to the corrected setting, both kinds
};

// Which program a help text is for. The manual page is the POSIX one.
enum class HelpPlatform { kPosix, kWindows };

#ifdef _WIN32
// Compilers for Windows define _WIN32 for 64-bit targets too. The constant is the default argument
// of usageText; the texts of both platforms are compiled into every build, so either build can be
// asked for the other's help.
inline constexpr HelpPlatform kBuiltFor = HelpPlatform::kWindows;
#else
inline constexpr HelpPlatform kBuiltFor = HelpPlatform::kPosix;
#endif

// An aggregate filled by position, so the order of the fields is part of every row in the table.
// The last two have defaults and may be left out, but a row that has a Windows text and no short
// name must still pass {} in between, as --port does; otherwise the Windows text would become the
// short name. The views point to string literals, which live as long as the program.
struct OptionRow {
  // Also the key under which parseOptions notes what was given, so -h followed by --help is
  // refused as the same option given twice. An argument that starts with -- is cut at its first =
  // before the search, so a name cannot contain that character. The guide check reads letters,
  // digits and hyphens after the backquote and stops at anything else, which limits names to
  // those.
  std::string_view name;         // "--port"
  // Being non-empty is what makes parseOptions demand a value, and the option's branch there then
  // dereferences it; emptying this field without changing the branch would read an empty optional.
  // With an empty one, a form such as --save=x is refused. The manual page generator also sets in
  // italics every help word that equals a placeholder, case included: HZ is matched, Hz is not.
  std::string_view placeholder;  // the value's name ("DEVICE", "FILE", "TEXT"); empty: no value
  OptionGroup group;
  // One paragraph, wrapped where it is shown. Other options are named as
  // they are typed ("--send"); a double-quoted span is never broken.
  std::string_view help;
  // Matched as a whole argument: only names starting with -- are split at =, so -h=x is an unknown
  // option. The manual page line for a row with a short name shows both names and no placeholder,
  // which suits --help because it takes no value.
  std::string_view shortName = {};  // "-h"; empty: none
  // The Windows program's text where it differs (COM ports, Device Manager,
  // the console); empty: `help` is for both.
  std::string_view windowsHelp = {};
};

// Falls back to the common text, so a row needs a Windows text only where the wording differs: for
// kWindows, --port gives the COM7 text while --status gives the same text as for kPosix. The
// manual page generator reads help directly, so its output does not depend on the system it is
// built on.
constexpr std::string_view helpFor(const OptionRow& row, HelpPlatform platform) {
  return platform == HelpPlatform::kWindows && !row.windowsHelp.empty() ? row.windowsHelp
                                                                        : row.help;
}

// Each element is spelled out as OptionRow so that std::array can deduce its type and size. Names
// and short names must be unique, since findOption returns the first match. Within a group the
// manual page keeps the order of the rows here. A new row also needs a branch in parseOptions:
// without one the option is accepted and sets nothing. In the manual page a word ending in a full
// stop before a capital ends the line, so an abbreviation placed there would split its sentence.
inline constexpr std::array kOptionTable{
    OptionRow{"--palette",
              "",
              OptionGroup::kFullScreen,
              "Draw with the terminal's own 16 colours, even where it takes 24-bit colours.",
              {},
              "Draw with the console's own 16 colours, as the Windows program always does."},
    OptionRow{"--simulate",
              "",
              OptionGroup::kFullScreen,
              "Run against a unit the program simulates on a pseudo-terminal; no serial device is "
              "opened. It takes KOVA.SET (or --setup) when there is one, the example settings "
              "(COM 1, 8388608.0 Hz, 2ABB4D86) otherwise. At the end it lists every command the "
              "simulated unit received, with the frequency each one gives. With --binary: the trim "
              "screen against a simulated binary unit (offset 0 in RAM and EEPROM), and at the end "
              "every frame it received, with its meaning.",
              {},
              "Run against a unit the program simulates on a pipe of its own; no COM port is "
              "opened. It takes KOVA.SET (or --setup) when there is one, the example settings "
              "(COM 1, 8388608.0 Hz, 2ABB4D86) otherwise. At the end it lists every command the "
              "simulated unit received, with the frequency each one gives. With --binary: the trim "
              "screen against a simulated binary unit (offset 0 in RAM and EEPROM), and at the end "
              "every frame it received, with its meaning."},
    OptionRow{"--port",
              "DEVICE",
              OptionGroup::kGeneral,
              "Open this serial device (any terminal device, such as /dev/ttyUSB1 or a link in "
              "/dev/serial/by-id, but no pseudo-terminal master such as /dev/ptmx) instead of the "
              "COM port of line 1 of the setup file. The setup file is still read by its usual "
              "rules; row 5 of the main screen names the device.",
              {},
              "Open this COM port instead of the one of line 1 of the setup file: COM7 or "
              "\\\\.\\COM12 (Device Manager shows an adapter's number under Ports (COM & LPT)), or "
              "a name that --list-ports lists. DOS device names (AUX, NUL, CON, LPT1), pipes and "
              "files are refused. The setup file is still read by its usual rules; row 5 of the "
              "main screen names the port."},
    OptionRow{"--setup",
              "FILE",
              OptionGroup::kGeneral,
              "Read this setup file instead of ./KOVA.SET, with the same rules and stops.",
              {},
              "Read this setup file instead of KOVA.SET in the current folder, with the same rules "
              "and stops; the name may hold any character."},
    OptionRow{"--list-ports",
              "",
              OptionGroup::kGeneral,
              "List the COM ports as the program numbers them, one line per port: COM number, "
              "device, the hardware's driver, \"console\" for the port the kernel's console is "
              "on (never opened), and for USB adapters the ids, the product and the by-id link. "
              "No device is opened.",
              {},
              "List the COM ports Windows has (HARDWARE\\DEVICEMAP\\SERIALCOMM), one line per "
              "port: COM number, device path, the driver's device, and for USB adapters the ids "
              "and the name Device Manager shows. No port is opened."},
    OptionRow{"--journal", "FILE", OptionGroup::kGeneral,
              "Keep the journal, a record of every command sent to a unit and of what came back, "
              "in FILE instead of $XDG_STATE_HOME/kova4/journal (~/.local/state/kova4/journal "
              "when XDG_STATE_HOME is unset). With --history: read FILE.",
              {},
              "Keep the journal, a record of every command sent to a unit and of what came back, "
              "in FILE instead of %LOCALAPPDATA%\\kova4\\journal. With --history: read FILE."},
    OptionRow{"--no-journal", "", OptionGroup::kGeneral, "Keep no journal in this run."},
    OptionRow{"--history", "", OptionGroup::kGeneral,
              "Print the journal as a table, oldest first; then, for each device, the first value "
              "read from it and the last value stored in it, with their times, and the command "
              "that puts the first back. With --port: that device alone. No port is opened."},
    OptionRow{"--help", "", OptionGroup::kGeneral,
              "Print the usage and where the manual is, and end.", "-h"},
    OptionRow{"--version", "", OptionGroup::kGeneral, "Print the version, and end."},
    OptionRow{"--send", "TEXT", OptionGroup::kScripts,
              "Send the command for one entry, as typed in the entry line (hertz, or # and "
              "hexadecimal digits), and end. Hertz may end in Hz, kHz or MHz, one blank before "
              "it or none (10MHz sends what 10000000 sends); any other text after the number or "
              "after a # word's digits is a usage error and sends nothing. Prints the frequency "
              "and the command, such as \"10000000 Hz  F=32F0AA49\", once the command has left "
              "the port. A TEXT in which "
              "the entry finds no digit (\"\", blanks, \".\", \"#\") is a usage error, not 0 Hz: "
              "give 0 or #0 for that. A negative entry goes after =, as in --send=-5."},
    OptionRow{"--save", "", OptionGroup::kScripts,
              "With --send: wait up to 2 s for the unit's OK to the command, then send E, which "
              "writes the setting into the unit's non-volatile memory (it is kept over "
              "power-off), and wait up to 2 s for the OK of that; without both, the frequency "
              "was sent but not saved (exit status 3). With --binary: store the offset in the "
              "unit's EEPROM; saved=eeprom is printed only once the unit was seen to take the "
              "store frame."},
    OptionRow{"--status", "", OptionGroup::kScripts,
              "Send S and print the unit's reply: R (hertz), F, the word for the setup file's "
              "third line, and the frequency that word gives with R (to 0.01 Hz). The setup file "
              "is read only for its port, and not at all with --port. With --binary: the "
              "offset's figures instead."},
    OptionRow{"--probe", "", OptionGroup::kBinary,
              "Tell which protocol the unit speaks, without changing it: prints protocol=binary "
              "or protocol=text and what the unit answered."},
    OptionRow{"--binary", "", OptionGroup::kBinary,
              "Talk to a 10 MHz unit of the binary protocol (--probe tells which protocol a unit "
              "speaks), whose setup file needs only its first line, the port. With --status: read "
              "the frequency offset and print it in counts, as 8 hex digits, in parts per 10^12 "
              "(offset_ppt) and in hertz at the nominal output (offset_hz). With --save alone: "
              "store the offset the unit holds now in its EEPROM. Alone: the trim screen, a "
              "full-screen program that shows the offset read back, steps it (Up, Down, PgUp, PgDn; "
              "F7 and F8 the step), sets typed values and measurements, and stores it with F5 (see "
              "docs/trim-screen.md); exit status 3 when the unit does not answer at start."},
    OptionRow{"--offset", "VALUE", OptionGroup::kBinary,
              "With --binary: set the offset in the unit's RAM and read it back; VALUE is a signed "
              "count or a number with Hz, mHz, ppb or ppt (such as -190, 1.5mHz, -0.2ppb). With "
              "--save as well: also write it into the unit's EEPROM (kept over power-off; EEPROM "
              "wears with writes)."},
    OptionRow{"--scale", "FRACTION", OptionGroup::kBinary,
              "The fraction of the output one count moves it (default 6.8e-13), from 1e-16 to "
              "1e-9."},
    OptionRow{"--nominal", "HZ", OptionGroup::kBinary,
              "The nominal output the hertz figures are for (default 10000000), from 1 to "
              "100000000 Hz."},
    OptionRow{"--force", "", OptionGroup::kBinary,
              "Allow an offset beyond +-0.5 Hz at the nominal output, in --offset and in the trim "
              "screen; with --calibrate, a measurement or a new offset beyond its guard."},
    OptionRow{"--calibrate", "MEASURED", OptionGroup::kCalibration,
              "A text unit: print the corrected setup file on standard output (lines 1 and 2 as "
              "the file has them, line 3 the new word, CR LF) and the explanation on standard "
              "error; KOVA.SET is never rewritten and no port is opened. With --binary: read the "
              "offset and show the new one, held - round(y/scale); nothing is sent without "
              "--apply. MEASURED is the output in hertz (8388607.9918, 10.0000001MHz), a "
              "fractional error (-1.2e-10, -0.12ppb, 3ppt) or a phase drift of the output "
              "against the reference (450ns/3600s: 450 ns ahead, so the output is high). A bare 0 "
              "is refused as an empty reading: write 0ppb for no error. A text "
              "unit's measurement more than 10^-6 from what the setup file says is refused "
              "without --force."},
    OptionRow{"--word", "HEX", OptionGroup::kCalibration,
              "With --calibrate: the word the text unit ran while it was measured, one to eight "
              "hexadecimal digits (line 3 of the setup file by default)."},
    OptionRow{"--apply", "", OptionGroup::kCalibration,
              "With --binary --calibrate: set the new offset in the unit's RAM and read it back; "
              "with --save as well, also write it into the EEPROM. An offset beyond +-0.5 Hz at "
              "the nominal output only with --force."},
};

// The groups in the order they are shown, with their headings.
struct OptionGroupHeading {
  // One entry per group: the manual page prints a group's rows once for each entry that names it,
  // so a repeated group would list its options twice.
  OptionGroup group;
  // Written between double quotes in the manual page without escaping, so it must not contain one
  // itself.
  std::string_view heading;
  std::string_view windowsHeading = {};  // where the Windows program's differs
};

// Works like helpFor: the scripts heading speaks of a console window for kWindows and of a
// terminal for kPosix, while the calibration heading has no Windows form and is the same for both.
constexpr std::string_view headingFor(const OptionGroupHeading& group, HelpPlatform platform) {
  return platform == HelpPlatform::kWindows && !group.windowsHeading.empty() ? group.windowsHeading
                                                                             : group.heading;
}

// This order, not that of the enum or of the option table, is the order of the sections in the
// manual page. Moving an entry moves its whole section with all its options, and the page must
// then be written again, because the generator's --check compares the section byte for byte.
inline constexpr std::array kOptionGroups{
    OptionGroupHeading{OptionGroup::kFullScreen, "The full-screen program"},
    OptionGroupHeading{OptionGroup::kGeneral, "The full-screen program and the scripts"},
    OptionGroupHeading{OptionGroup::kScripts, "Scripts (no terminal needed)",
                       "Scripts (no console window needed)"},
    OptionGroupHeading{OptionGroup::kBinary, "Scripts for the 10 MHz units of the binary protocol"},
    OptionGroupHeading{OptionGroup::kCalibration, "Calibration, both kinds of unit"},
};

// Which options exclude which, as parseOptions decides it; shown after the
// options, one sentence a row.
inline constexpr auto kOptionRules = std::to_array<std::string_view>({
    "--help, --version, --list-ports, --send, --status, --offset, --probe, --calibrate and "
    "--history exclude each other.",
    "--simulate goes with the full-screen program or --binary alone: not with --port nor with "
    "a script mode.",
    "--save goes with --send or --binary, --binary with --status, --offset, --save or "
    "--calibrate or alone, and --offset only with --binary.",
    "--scale and --nominal go with --binary or --probe, --force only with --offset, "
    "--calibrate or --binary alone.",
    "--word goes with --calibrate without --binary, which opens no port and takes no --port; "
    "--apply with --binary --calibrate, and --save there only with --apply.",
    "--journal and --no-journal exclude each other; --history takes only --port and --journal.",
});

}  // namespace kova
