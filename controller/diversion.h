#pragma once

// Where the program flow goes when it leaves the step it is at. The flow
// leaves by returning, step by step, up to the Controller: F1, F2 and ESC
// are results, not exceptions (see console/step_boundary.h).

namespace kova {

enum class Diversion {
  kNone,
  kHelp,  // F1 was noticed: show the help pages, then redraw the main screen
  kQuit,  // quitProgram: F2 was noticed, or ESC ended an entry
};

}  // namespace kova
