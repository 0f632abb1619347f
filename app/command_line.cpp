#include "app/command_line.h"

#include <set>

#include "app/option_table.h"
#include "unit/entry_eval.h"
#include "unit/printable_bytes.h"

namespace kova {
namespace {

const OptionRow* findOption(std::string_view name) {
  for (const OptionRow& row : kOptionTable) {
    if (row.name == name || (!row.shortName.empty() && row.shortName == name)) return &row;
  }
  return nullptr;
}

// --save given with a mode that stores nothing, named as it was given.
std::string saveMisplaced(std::string_view mode) {
  return "--save does not go with " + std::string(mode) +
         ": it goes with --send, --binary --offset, --binary alone or --binary --calibrate "
         "--apply";
}

// Sets the mode once; a second, different mode is an error.
bool setMode(Options& options, Mode mode) {
  if (options.mode != Mode::kScreen && options.mode != mode) return false;
  options.mode = mode;
  return true;
}

// --binary alone, or with --status, --offset or --save; the options of the
// offset's figures with the modes that print them. `options.mode` becomes
// kStore for --binary --save alone and kTrim for --binary alone.
std::string checkBinaryOptions(Options& options) {
  if (options.binary) {
    if (options.mode == Mode::kScreen) options.mode = options.save ? Mode::kStore : Mode::kTrim;
    if (options.mode != Mode::kStatus && options.mode != Mode::kOffset &&
        options.mode != Mode::kStore && options.mode != Mode::kCalibrate &&
        options.mode != Mode::kTrim) {
      return "--binary goes with --status, --offset, --save or --calibrate, or alone";
    }
    if (options.mode == Mode::kStatus && options.save) return saveMisplaced("--binary --status");
  }
  if (options.mode == Mode::kOffset && !options.binary) return "--offset goes with --binary";
  const bool figures = options.binary || options.mode == Mode::kProbe;
  if (options.scale && !figures) return "--scale goes with --binary or --probe";
  if (options.nominal && !figures) return "--nominal goes with --binary or --probe";
  if (options.force && options.mode != Mode::kOffset && options.mode != Mode::kCalibrate &&
      options.mode != Mode::kTrim) {
    return "--force goes with --offset, --calibrate or --binary alone";
  }
  return "";
}

// --calibrate and the options that go with it alone.
std::string checkCalibrateOptions(const Options& options) {
  const bool calibrate = options.mode == Mode::kCalibrate;
  if (options.wordText && (!calibrate || options.binary)) {
    return "--word goes with --calibrate, without --binary";
  }
  if (options.apply && (!calibrate || !options.binary))
    return "--apply goes with --binary --calibrate";
  if (calibrate && options.binary && options.save && !options.apply) {
    return "--save with --binary --calibrate needs --apply";
  }
  if (calibrate && !options.binary && options.save) {
    return saveMisplaced("--calibrate without --binary");
  }
  // A text unit's calibration writes the corrected setup file and opens no port.
  if (calibrate && !options.binary && options.port) {
    return "--calibrate without --binary opens no port: --port does not go with it";
  }
  return "";
}

// --journal, --no-journal and --history, which reads the journal alone.
std::string checkJournalOptions(const Options& options) {
  if (options.journal && options.noJournal) return "--journal and --no-journal exclude each other";
  if (options.journal && options.journal->empty()) return "--journal needs a file";
  if (options.mode != Mode::kHistory) return "";
  if (options.noJournal) return "--history reads the journal: --no-journal does not go with it";
  if (options.setup || options.palette) return "--history takes only --port and --journal";
  return "";
}

}  // namespace

ParsedOptions parseOptions(std::span<const char* const> args) {
  Options options;
  std::set<std::string_view> given;
  const auto fail = [](std::string message) {
    return ParsedOptions{std::nullopt, std::move(message)};
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string_view> value;
    if (const auto equals = arg.find('=');
        arg.starts_with("--") && equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    const OptionRow* row = findOption(arg);
    if (row == nullptr) {
      if (arg.starts_with("-")) return fail("unknown option " + quotedArgument(arg));
      return fail("unexpected argument " + quotedArgument(arg));
    }
    const bool takesValue = !row->placeholder.empty();
    if (!takesValue && value) {
      return fail("option '" + std::string(arg) + "' takes no value");
    }
    if (!given.insert(row->name).second) {
      return fail("option '" + std::string(arg) + "' given twice");
    }
    if (takesValue && !value) {
      if (i + 1 == args.size()) return fail("option '" + std::string(arg) + "' needs a value");
      // "--send --help" is a value forgotten, not an entry or a device
      // named "--help"; a value that begins so goes after "=".
      const std::string_view next = args[i + 1];
      if (next.starts_with("--")) {
        return fail("option '" + std::string(arg) + "' needs a value, not the option " +
                    quotedArgument(next) + " (a value beginning with -- goes after '" +
                    std::string(arg) + "=')");
      }
      value = args[++i];
    }

    // What follows goes by the option, whichever of its names was given.
    const std::string_view option = row->name;
    bool modeFits = true;
    if (option == "--help") {
      modeFits = setMode(options, Mode::kHelp);
    } else if (option == "--version") {
      modeFits = setMode(options, Mode::kVersion);
    } else if (option == "--list-ports") {
      modeFits = setMode(options, Mode::kListPorts);
    } else if (option == "--status") {
      modeFits = setMode(options, Mode::kStatus);
    } else if (option == "--send") {
      modeFits = setMode(options, Mode::kSend);
      options.sendText = std::string(*value);
    } else if (option == "--port") {
      options.port = std::string(*value);
    } else if (option == "--setup") {
      options.setup = std::string(*value);
    } else if (option == "--palette") {
      options.palette = true;
    } else if (option == "--simulate") {
      options.simulate = true;
    } else if (option == "--save") {
      options.save = true;
    } else if (option == "--binary") {
      options.binary = true;
    } else if (option == "--offset") {
      modeFits = setMode(options, Mode::kOffset);
      options.offsetText = std::string(*value);
    } else if (option == "--probe") {
      modeFits = setMode(options, Mode::kProbe);
    } else if (option == "--scale") {
      options.scale = std::string(*value);
    } else if (option == "--nominal") {
      options.nominal = std::string(*value);
    } else if (option == "--force") {
      options.force = true;
    } else if (option == "--calibrate") {
      modeFits = setMode(options, Mode::kCalibrate);
      options.calibrateText = std::string(*value);
    } else if (option == "--word") {
      options.wordText = std::string(*value);
    } else if (option == "--apply") {
      options.apply = true;
    } else if (arg == "--journal") {
      options.journal = std::string(*value);
    } else if (arg == "--no-journal") {
      options.noJournal = true;
    } else if (arg == "--history") {
      modeFits = setMode(options, Mode::kHistory);
    }
    if (!modeFits)
      return fail("option '" + std::string(arg) + "' cannot go with the one before it");
  }
  if (const std::string binaryError = checkBinaryOptions(options); !binaryError.empty()) {
    return fail(binaryError);
  }
  if (const std::string calibrateError = checkCalibrateOptions(options); !calibrateError.empty()) {
    return fail(calibrateError);
  }
  if (options.save && options.mode != Mode::kSend && !options.binary) {
    std::string_view mode = "the full-screen program";
    for (const std::string_view name :
         {"--status", "--probe", "--list-ports", "--help", "--version", "--history"}) {
      if (given.contains(name)) mode = name;
    }
    return fail(saveMisplaced(mode));
  }
  // In the entry line CR ends an entry and ESC ends the program.
  if (options.sendText.find_first_of("\r\x1b") != std::string::npos) {
    return fail("--send takes one entry, without CR or ESC");
  }
  // An entry without a digit evaluates to 0 Hz, which stops the unit's
  // output: in a script that is an unset variable or a typo, never meant.
  if (options.mode == Mode::kSend && !entryHasDigit(options.sendText + "\r")) {
    return fail("--send " + quotedArgument(options.sendText) +
                " holds no digit, which would send 0 Hz (for 0 Hz give 0 or #0)");
  }
  if (options.port && options.port->empty()) return fail("--port needs a device");
  // The simulated unit serves the full-screen program only: with another mode
  // the option would be ignored and a real port used in its place.
  if (options.simulate && options.mode != Mode::kScreen && options.mode != Mode::kTrim &&
      options.mode != Mode::kHelp && options.mode != Mode::kVersion) {
    return fail("--simulate goes with the full-screen program or --binary alone");
  }
  if (options.simulate && options.port) {
    return fail("--simulate opens a port of its own, not --port");
  }
  if (options.setup && options.setup->empty()) return fail("--setup needs a file");
  if (const std::string journalError = checkJournalOptions(options); !journalError.empty()) {
    return fail(journalError);
  }
  return ParsedOptions{options, {}};
}

std::string_view versionText() {
  return KOVA_VERSION;
}

}  // namespace kova
