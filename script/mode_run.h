#pragma once

// The shape every script mode has: its usage errors written before anything
// is opened; then, with every stop written as the full-screen program's
// message, the setup file read and the port opened as the options say, the
// exchange with the unit, the link closed, and the last lines written. Each
// step returns the mode's exit status where it ends the mode.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "script/options.h"
#include "script/script_environment.h"
#include "serial/serial_link.h"
#include "stop/fatal_stop.h"
#include "unit/settings.h"

namespace kova {

class ModeRun {
 public:
  ModeRun(const Options& options, const ScriptEnvironment& environment)
      : options_(options), environment_(environment) {}
  ModeRun(const ModeRun&) = delete;
  ModeRun& operator=(const ModeRun&) = delete;

  // "kova4: " + `error` + " (see kova4 --help)": kExitUsage.
  int usage(std::string_view error) const;

  // Runs `exchange`; a stop it raises is written with stopMessage and ends
  // the mode with kExitStop. A TerminationRequest passes through.
  int stopping(const std::function<int()>& exchange) const;

  // The setup file, --setup's or KOVA.SET, read whole.
  Settings settings() const;

  // Opens --port, or else the COM port of `settings` (a text unit's).
  SerialLink& open(const Settings& settings);
  // Opens --port, or else the port of line 1 of the setup file (a binary unit's).
  SerialLink& openBinary();
  // The port as the messages name it, once it is open.
  const std::string& port() const { return port_; }

  // The link closed and `message` written to standard error: kExitStop.
  int fail(std::string_view message);
  // The same for an exchange that was not confirmed: the link's stop, if
  // it stopped, then why.
  int fail(const std::optional<FatalStop>& stop, std::string_view failure);
  // The link closed and `message` written to standard error: kExitUsage, for
  // a value refused with nothing sent.
  int refuseValue(std::string_view message);
  // The link closed and `lines`, the mode's product, written to standard
  // output: kExitDone, or kExitStop when they did not all go.
  int print(std::string_view lines);

 private:
  void close();

  const Options& options_;
  const ScriptEnvironment& environment_;
  std::optional<SerialLink> link_;
  std::string port_;
};

}  // namespace kova
