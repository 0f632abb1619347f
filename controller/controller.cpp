#include "controller/controller.h"

#include <utility>

#include "console/termination.h"
#include "controller/fatal_ending.h"
#include "controller/diversion.h"
#include "serial/transmit.h"
#include "stop/fatal_stop.h"
#include "unit/setup_file.h"
#include "unit/setup_stop.h"

namespace kova {

Controller::Controller(Console& console, SerialLink& link, ControllerEnvironment environment)
    : console_(console),
      link_(link),
      environment_(std::move(environment)),
      boundary_(console),
      screen_(console, boundary_),
      helpPages_(console, boundary_),
      entryLoop_(console, screen_, link, boundary_) {
  link_.setStallLimit(kPortStallLimit, ErrorCode::kDeviceTimeout);
}

// The whole run, and every end it has, in order: the flow, then quitProgram
// (ESC in the entry or F2), the report of a fatal stop, or a terminating
// signal, which propagates after the stream slot has been closed.
int Controller::run() {
  try {
    try {
      runFlow();
      quitProgram();  // a Ctrl-Break while the link sends its last bytes is a stop
      return 0;
    } catch (const FatalStop& stop) {
      if (openingPort_ && !stop.isBreak()) portFailure_ = stop.code();
      endingStop_ = stop;
      return FatalEnding(console_, environment_).end(stop, [this] { closeStreamsAfterStop(); });
    }
  } catch (const TerminationRequest&) {
    closeStreamsQuietly();
    throw;
  }
}

// Start-up, then the redraw and entries until quitProgram is due. A help
// detour at any boundary after the traps are bound shows the help pages and
// starts the redraw again from the key-label line; every step has returned,
// giving back what it held. (During the help pages the F1 trap is held: a
// press there is reported once the next redraw rebinds it.)
void Controller::runFlow() {
  // No trap is bound yet, so nothing diverts start-up; were it diverted, the
  // flow would end.
  if (!startUp()) return;
  bool helpDue = false;
  for (;;) {
    const bool escaped = (!std::exchange(helpDue, false) || helpPages_.showHelpPages()) &&
                         redrawMainScreen() &&
                         entryLoop_.run(settings_.wordsPerHz) == EntryLoop::End::kEscape;
    if (escaped || boundary_.takeDiversion() != Diversion::kHelp) return;
    helpDue = true;
  }
}

// The setup file is read into Settings and stays open. However large it is,
// a break or a terminating signal is acted on while it is read.
bool Controller::startUp() {
  if (!boundary_.atStepBoundary()) return false;
  const auto check = [this] { console_.checkBreak(); };
  if (environment_.setupBytes) {
    settings_ = readSetupBytes(slot_, *environment_.setupBytes);
  } else if (environment_.setupFile) {
    settings_ = readSetupFileAt(slot_, *environment_.setupFile, check);
  } else {
    settings_ = readSetupFile(slot_, environment_.setupDirectory, check);
  }
  if (environment_.settingsRead) environment_.settingsRead(settings_);
  return true;
}

// The key-label line off, the traps bound, the screen drawn and the link
// (re)opened, each after a step boundary. False when the flow left at one.
bool Controller::redrawMainScreen() {
  if (!boundary_.atStepBoundary()) return false;
  console_.keyLabelsOff();

  if (!boundary_.atStepBoundary()) return false;
  console_.bindTrap(TrapBoundary::kHelpKey);
  console_.enableTrap(TrapBoundary::kHelpKey);  // also ends the hold of a help visit
  console_.bindTrap(TrapBoundary::kQuitKey);
  console_.enableTrap(TrapBoundary::kQuitKey);

  if (!boundary_.atStepBoundary() || !screen_.drawTitleLines()) return false;

  if (!boundary_.atStepBoundary()) return false;
  slot_.close();  // the setup file on the first pass, the link after a help visit

  if (!boundary_.atStepBoundary()) return false;
  const PortDevice* device = environment_.portDevice ? &*environment_.portDevice : nullptr;
  bool drawn = false;
  try {
    drawn = screen_.drawSetupBlock({settings_.portText, settings_.refHz, settings_.refWordText,
                                    settings_.wordsPerHz,
                                    device ? device->shownName : std::string_view()});
  } catch (const FatalStop& stop) {
    // A zero word ratio stops where the step size is worked out.
    if (stop.isBreak() || stop.code() != ErrorCode::kDivisionByZero) throw;
    throw stop.withDetail(zeroWordDetail(settings_));
  }
  if (!drawn) return false;

  if (!boundary_.atStepBoundary()) return false;
  openingPort_ = true;
  if (device) {
    link_.openDevice(device->path);
  } else {
    link_.open(settings_.portText);
  }
  openingPort_ = false;
  slot_.holdLink(link_);

  return boundary_.atStepBoundary() && screen_.drawLegendAndBoxes();
}

// Closes what the slot holds; the caller ends the program with exit code 0.
// A Ctrl-Break noticed while the link sends out its last bytes is a stop.
void Controller::quitProgram() {
  slot_.close();
}

// A stop while closing (a Ctrl-Break during the link's last bytes) ends
// nothing more: the program is ending already. The slot lets go of the link
// before closing it, so a close cut short is finished here; on a closed link
// close does nothing.
void Controller::closeStreamsAfterStop() {
  try {
    slot_.close();
  } catch (const FatalStop&) {
  }
  try {
    link_.close();
  } catch (const FatalStop&) {
  }
}

void Controller::closeStreamsQuietly() {
  try {
    closeStreamsAfterStop();
  } catch (const TerminationRequest&) {
    // The program is ending by the first one already.
  }
}

}  // namespace kova
