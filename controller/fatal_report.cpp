#include "controller/fatal_report.h"

namespace kova {

namespace {

// The fixed pieces of the location after the message. There are no line
// numbers, so the line is always 0; the module name fills eight characters.
constexpr std::string_view kIn = " in ";
constexpr std::string_view kLine = "line ";
constexpr std::string_view kLineNumber = "0";
constexpr std::string_view kOf = " of ";
constexpr std::string_view kModule = "module ";
constexpr std::string_view kModuleName = "KOVA4   ";
constexpr std::string_view kAtAddress = " at address ";

constexpr std::string_view kBreakText = "*Break*";

}  // namespace

std::string errorReportText(ErrorCode code, CodeSite site) {
  std::string text;
  for (const std::string_view piece : {kReportLineEnd, errorMessage(code), kIn, kLine, kLineNumber,
                                       kOf, kModule, kModuleName, kAtAddress}) {
    text += piece;
  }
  text += site.text();
  text += kReportLineEnd;
  return text;
}

std::string breakReportText() {
  return std::string(kBreakText);
}

}  // namespace kova
