#pragma once

// The entry loop: entries one after another, each collected key by key and
// echoed, evaluated, shown in the result boxes and, when accepted, sent to the
// unit. Every step comes after a step boundary, so F1 and F2 divert the loop
// between steps and never inside one.

#include <cstddef>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/main_screen.h"
#include "console/step_boundary.h"
#include "unit/entry_eval.h"
#include "serial/serial_link.h"

namespace kova {

class EntryLoop {
 public:
  // The longest EntryLine kept. A key that would make the line longer stops
  // the program with "Out of string space".
  static constexpr std::size_t kMaxEntryBytes = kova::kMaxEntryBytes;

  EntryLoop(Console& console, MainScreen& screen, SerialLink& link, StepBoundary& boundary)
      : console_(console), screen_(screen), link_(link), boundary_(boundary) {}

  enum class End {
    kAtBoundary,  // a step boundary diverted the flow (the boundary says where to)
    kEscape,      // ESC ended an entry: quitProgram
  };

  // Entries until the flow leaves the loop, or a stop.
  [[nodiscard]] End run(double wordsPerHz);

  // A fresh entry and its key loop: the finished EntryLine, CR last, or ESC
  // last (never echoed) for quitProgram; nothing when a boundary diverted it.
  [[nodiscard]] std::optional<std::string> collectEntry();
  // The sent-frequency box and the hex box for one result; false when a
  // boundary diverted it.
  [[nodiscard]] bool showEntryResult(const EntryResult& result);

 private:
  Console& console_;
  MainScreen& screen_;
  SerialLink& link_;
  StepBoundary& boundary_;
};

}  // namespace kova
