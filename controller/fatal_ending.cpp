#include "controller/fatal_ending.h"

#include <thread>

#include "controller/fatal_report.h"

namespace kova {

int FatalEnding::end(const FatalStop& stop, const std::function<void()>& closeStreams) {
  writeReport(stop);
  closeStreams();
  if (environment_.promptAllowed) promptForKey();
  return 0;
}

void FatalEnding::write(std::string_view text) {
  if (environment_.reportToConsole) {
    console_.writeReport(text);
  } else if (environment_.writeStdout) {
    environment_.writeStdout(text);
  }
}

void FatalEnding::writeReport(const FatalStop& stop) {
  if (stop.isBreak()) {
    console_.discardTypeAhead();
    write(breakReportText());
  } else {
    write(errorReportText(stop.code(), stop.site()));
  }
}

// Only a key pressed after the prompt ends the wait: what was typed before
// the pause has passed is dropped.
void FatalEnding::promptForKey() {
  write(kReportLineEnd);
  write(kKeyPromptText);
  std::this_thread::sleep_for(kPromptPause);
  console_.discardTypeAhead();
  console_.waitForKey();
  write(kReportLineEnd);
}

}  // namespace kova
