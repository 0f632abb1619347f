#pragma once

// The detail a stop of the setup file's contents carries, the same in every
// mode: which file, which line, and what is wrong there.

#include <string>

#include "stop/error_code.h"
#include "stop/fatal_stop.h"
#include "unit/settings.h"
#include "unit/setup_file.h"

namespace kova {

// The three values, in their order in the file.
enum class SetupValue { kPortText, kRefHz, kRefWord };

// The detail of the stop `code`, raised while `value` was read from `file`
// (or converted), the value having begun on `line`:
// "KOVA.SET: line 2: the reference frequency is out of range (...)".
std::string setupStopDetail(ErrorCode code, const SetupFile& file, SetupValue value, int line);

// The detail of the stop the word ratio raises: "Division by zero" for a
// reference frequency of 0, "Overflow" when the word is 0 as well.
std::string ratioStopDetail(ErrorCode code, const SetupFile& file, int refHzLine, int refWordLine);

// The detail of the stop a zero reference word raises where the step size
// is worked out: "KOVA.SET: line 3: a reference word of 0".
std::string zeroWordDetail(const Settings& settings);

// Runs `read`, which reads (or converts) `value` from `file`, begun on
// `line`; a stop it raises without a detail is raised again with one.
template <typename Read>
auto describedRead(SetupFile& file, SetupValue value, int line, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const FatalStop& stop) {
    if (stop.isBreak() || !stop.detail().empty()) throw;
    throw stop.withDetail(setupStopDetail(stop.code(), file, value, line));
  }
}

}  // namespace kova
