#include "controller/entry_loop.h"

#include <new>
#include <string_view>

#include "numtext/list_format.h"
#include "stop/fatal_stop.h"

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

EntryLoop::End EntryLoop::run(double wordsPerHz) {
  for (;;) {
    const std::optional<std::string> line = collectEntry();
    if (!line) return End::kAtBoundary;
    if (endsWith(*line, kEsc)) return End::kEscape;

    if (!boundary_.atStepBoundary()) return End::kAtBoundary;
    const EntryResult result = evaluateEntry(*line, wordsPerHz);

    if (!showEntryResult(result)) return End::kAtBoundary;

    if (!boundary_.atStepBoundary()) return End::kAtBoundary;
    if (!result.badValue) link_.writeLine(result.frequencyCommand());
  }
}

std::optional<std::string> EntryLoop::collectEntry() {
  // A fresh entry: an empty line and a blank entry box.
  if (!boundary_.atStepBoundary()) return std::nullopt;
  std::string line;
  if (!boundary_.atStepBoundary() || !screen_.clearEntryBox()) return std::nullopt;

  // The key loop, one poll per pass. What follows a poll looks at the line's
  // last character only, whatever key put it there.
  for (;;) {
    if (!boundary_.atStepBoundary()) return std::nullopt;
    const std::size_t before = line.size();
    appendKey(line, console_.pollKey());

    if (!boundary_.atStepBoundary()) return std::nullopt;
    if (endsWith(line, kEsc)) return line;  // never echoed

    if (line.size() > before) {
      if (!boundary_.atStepBoundary()) return std::nullopt;
      console_.writeText(std::string_view(line).substr(line.size() - 1));
    }

    if (!boundary_.atStepBoundary()) return std::nullopt;
    if (endsWith(line, kCr)) return line;
  }
}

bool EntryLoop::showEntryResult(const EntryResult& result) {
  return boundary_.atStepBoundary() &&
         screen_.writeSentFrequencyBox(formatListItem(result.valueHz)) &&
         boundary_.atStepBoundary() && screen_.writeHexBox(result.hexText);
}

}  // namespace kova
