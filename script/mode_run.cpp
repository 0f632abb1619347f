/*
 * Takes a script mode from its usage check to its exit status. open and openBinary build the link
 * inside this object and note the port's name for later messages; the steps that end the mode
 * close that link first, then write their text and return the status. The reference an open
 * returns points into the object, so a second open ends the link it named.
 */
#include "script/mode_run.h"

#include "script/binary_steps.h"
#include "script/closed_output.h"
#include "script/script_steps.h"

namespace kova {

int ModeRun::usage(std::string_view error) const {
  environment_.writeErr("kova4: " + std::string(error) + " (see kova4 --help)\n");
  return kExitUsage;
}

int ModeRun::stopping(const std::function<int()>& exchange) const {
  return runStopping(environment_.writeErr, exchange);
}

Settings ModeRun::settings() const {
  return readScriptSettings(options_, environment_.setupDirectory, environment_.checkBreak);
}

SerialLink& ModeRun::open(const Settings& settings) {
  environment_.checkBreak();  // a signal that came meanwhile ends it before the port is touched
  link_.emplace(environment_.table, environment_.checkBreak, environment_.platform);
  openScriptPort(*link_, options_, settings, environment_);  // waiting input is discarded here
  // Set only after the port has opened: when opening raises a stop, port_ keeps its former value,
  // empty at first.
  port_ = scriptPortName(options_, settings, environment_.table);
  return *link_;
}

SerialLink& ModeRun::openBinary() {
  link_.emplace(environment_.table, environment_.checkBreak, environment_.platform);
  port_ = openBinaryPort(*link_, options_, environment_);
  return *link_;
}

void ModeRun::close() {
  // With no link yet there is nothing to close, so a mode may fail before it opens a port.
  if (link_) link_->close();
}

int ModeRun::fail(std::string_view message) {
  close();
  environment_.writeErr(message);
  return kExitStop;
}

int ModeRun::fail(const OffsetOutcome& outcome) {
  close();
  if (outcome.stop) environment_.writeErr(stopMessage(*outcome.stop));
  environment_.writeErr(outcome.failure);
  return kExitStop;
}

int ModeRun::refuse(std::string_view message) {
  close();
  environment_.writeErr(message);
  return kExitUsage;
}

int ModeRun::print(std::string_view lines) {
  // Closed before the write, so a slow reader of standard output does not keep the port held.
  close();
  return writeProduct(environment_, lines, outputProduct(options_).product);
}

}  // namespace kova
