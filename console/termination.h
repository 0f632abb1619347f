#pragma once

namespace kova {

// Thrown by the console when SIGTERM or SIGHUP has arrived: the program ends
// the orderly way (closing what is open, giving the terminal back) and then
// ends by that signal.
struct TerminationRequest {
  int signal;
};

}  // namespace kova
