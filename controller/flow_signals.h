#pragma once

// The two diversions of the program flow, thrown from a step boundary (or, for
// the quit, by ESC in the entry line) and caught by the Controller. Like
// FatalStop they do not derive from std::exception, so no generic handler can
// take them; they carry nothing, so unwinding them leaves nothing behind.

namespace kova {

// F1 was noticed: show the help pages, then redraw the main screen.
struct HelpDetour {};

// quitProgram: F2 was noticed, or ESC ended an entry. The Controller closes
// the stream slot and ends the program with exit code 0.
struct QuitRequest {};

}  // namespace kova
