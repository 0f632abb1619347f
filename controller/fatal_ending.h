#pragma once

// The one way the program ends after a fatal stop: the error or break report,
// the closing of every open stream, the key prompt, and exit code 0.

#include <chrono>
#include <functional>
#include <string_view>

#include "console/console.h"
#include "controller/controller.h"
#include "stop/fatal_stop.h"

namespace kova {

class FatalEnding {
 public:
  // The short pause between the key prompt and the key wait.
  static constexpr std::chrono::milliseconds kPromptPause{50};

  FatalEnding(Console& console, const ControllerEnvironment& environment)
      : console_(console), environment_(environment) {}

  // Writes the report of `stop`, runs `closeStreams` (which must take care of
  // a further stop itself), prompts for a key when the environment allows it,
  // and returns the exit code.
  int end(const FatalStop& stop, const std::function<void()>& closeStreams);

 private:
  // The report and the prompt go to the console's cursor when standard output
  // is the console's terminal, to standard output as it is otherwise.
  void write(std::string_view text);
  void writeReport(const FatalStop& stop);
  void promptForKey();

  Console& console_;
  const ControllerEnvironment& environment_;
};

}  // namespace kova
