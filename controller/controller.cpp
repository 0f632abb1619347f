#include "controller/controller.h"

#include <utility>

#include "console/termination.h"
#include "controller/fatal_ending.h"
#include "stop/fatal_stop.h"
#include "controller/flow_signals.h"
#include "controller/setup_file.h"

namespace kova {

Controller::Controller(Console& console, SerialLink& link, ControllerEnvironment environment)
    : console_(console),
      link_(link),
      environment_(std::move(environment)),
      boundary_(console),
      screen_(console, boundary_),
      helpPages_(console, boundary_),
      entryLoop_(console, screen_, link, boundary_) {}

int Controller::run() {
  try {
    return runToEnd();
  } catch (const TerminationRequest&) {
    closeStreamsQuietly();
    throw;
  }
}

// Every end the program defines: quitProgram, or the report of a fatal stop.
int Controller::runToEnd() {
  try {
    runUntilQuit();
    quitProgram();
    return 0;
  } catch (const FatalStop& stop) {
    return FatalEnding(console_, environment_).end(stop, [this] { closeStreamsAfterStop(); });
  }
}

void Controller::runUntilQuit() {
  try {
    runFlow();
  } catch (const QuitRequest&) {
  }
}

// Start-up, then redraw and entries until a diversion. A help detour raised
// at any boundary from step 5 on shows the help pages and starts the redraw
// again at step 3; unwinding has dropped whatever the interrupted step held.
// (During the help pages the F1 trap is held: a press there is reported
// after the next redraw's step 4.)
void Controller::runFlow() {
  startUp();
  bool helpDue = false;
  for (;;) {
    try {
      if (std::exchange(helpDue, false)) helpPages_.showHelpPages();
      redrawMainScreen();
      entryLoop_.run(settings_.wordsPerHz);
    } catch (const HelpDetour&) {
      helpDue = true;
    }
  }
}

// Steps 1 and 2: the setup file is read into Settings and stays open.
void Controller::startUp() {
  boundary_.atStepBoundary();
  settings_ = readSetupFile(slot_, environment_.setupDirectory);
}

// Steps 3 to 9.
void Controller::redrawMainScreen() {
  boundary_.atStepBoundary();
  console_.keyLabelsOff();

  boundary_.atStepBoundary();
  console_.bindTrap(TrapBoundary::kHelpKey);
  console_.enableTrap(TrapBoundary::kHelpKey);  // also ends the hold of a help visit
  console_.bindTrap(TrapBoundary::kQuitKey);
  console_.enableTrap(TrapBoundary::kQuitKey);

  boundary_.atStepBoundary();
  screen_.drawTitleLines();

  boundary_.atStepBoundary();
  slot_.close();  // the setup file on the first pass, the link after a help visit

  boundary_.atStepBoundary();
  screen_.drawSetupBlock(
      {settings_.portText, settings_.refHz, settings_.refWordText, settings_.wordsPerHz});

  boundary_.atStepBoundary();
  link_.open(settings_.portText);
  slot_.holdLink(link_);

  boundary_.atStepBoundary();
  screen_.drawLegendAndBoxes();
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
