#include "controller/entry_loop.h"

#include <new>
#include <string_view>

#include "stop/fatal_stop.h"
#include "controller/flow_signals.h"
#include "numtext/list_format.h"

namespace kova {

namespace {

constexpr char kEsc = 27;
constexpr char kCr = 13;

// Appends what one poll gave (0, 1 or 2 bytes) within the entry bound.
void appendKey(std::string& line, const std::string& key) {
  if (key.size() > EntryLoop::kMaxEntryBytes - line.size()) {
    fatalStop(ErrorCode::kOutOfStringSpace);
  }
  try {
    line += key;
  } catch (const std::bad_alloc&) {
    fatalStop(ErrorCode::kOutOfStringSpace);
  }
}

bool endsWith(const std::string& line, char c) {
  return !line.empty() && line.back() == c;
}

}  // namespace

void EntryLoop::run(double wordsPerHz) {
  for (;;) {
    const std::string line = collectEntry();

    boundary_.atStepBoundary();
    const EntryResult result = evaluateEntry(line, wordsPerHz);

    showEntryResult(result);

    boundary_.atStepBoundary();
    if (!result.badValue) link_.writeLine(result.frequencyCommand());
  }
}

std::string EntryLoop::collectEntry() {
  // A fresh entry: an empty line and a blank entry box.
  boundary_.atStepBoundary();
  std::string line;
  boundary_.atStepBoundary();
  screen_.clearEntryBox();

  // The key loop, one poll per pass. What follows a poll looks at the line's
  // last character only, whatever key put it there.
  for (;;) {
    boundary_.atStepBoundary();
    const std::size_t before = line.size();
    appendKey(line, console_.pollKey());

    boundary_.atStepBoundary();
    if (endsWith(line, kEsc)) throw QuitRequest{};  // never echoed

    if (line.size() > before) {
      boundary_.atStepBoundary();
      console_.writeText(std::string_view(line).substr(line.size() - 1));
    }

    boundary_.atStepBoundary();
    if (endsWith(line, kCr)) return line;
  }
}

void EntryLoop::showEntryResult(const EntryResult& result) {
  boundary_.atStepBoundary();
  screen_.writeSentFrequencyBox(formatListItem(result.valueHz));
  boundary_.atStepBoundary();
  screen_.writeHexBox(result.hexText);
}

}  // namespace kova
