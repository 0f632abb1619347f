#pragma once

// The texts a fatal stop writes: the error report line, the break report and
// the key prompt. Building them is pure; writing them is the program flow's.

#include <string>
#include <string_view>

#include "stop/error_code.h"
#include "stop/fatal_stop.h"

namespace kova {

inline constexpr std::string_view kReportLineEnd = "\r\n";
inline constexpr std::string_view kKeyPromptText = "Hit any key to return to system";

// Line end, the message, " in line 0 of module KOVA4    at address SSSS:OOOO", line end.
std::string errorReportText(ErrorCode code, CodeSite site);

// "*Break*", with no line end before or after it.
std::string breakReportText();

}  // namespace kova
