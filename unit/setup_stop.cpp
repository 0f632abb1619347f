/*
 * Builds the texts that say where and why reading the setup file stopped. Each begins with the
 * file's name, or a general phrase for bytes without one, and most go on to the line. The wording
 * for a failed read is chosen by error code and filled in from a table of value names and ranges;
 * the ratio and the zero word have wordings of their own.
 */
#include "unit/setup_stop.h"

#include <array>
#include <string_view>

namespace kova {
namespace {

// An empty range adds nothing to the message, as for the port text, which has no numeric limits.
struct ValueText {
  SetupValue value;
  std::string_view name;   // "the reference frequency"
  std::string_view range;  // what it must be, after "out of range"
};
constexpr std::array kValueTexts{
    ValueText{SetupValue::kPortText, "the port text", ""},
    ValueText{SetupValue::kRefHz, "the reference frequency",
              " (whole hertz from -2147483648 to 2147483647)"},
    ValueText{SetupValue::kRefWord, "the reference word", " (at most eight hexadecimal digits)"},
};

const ValueText& textOf(SetupValue value) {
  for (const ValueText& text : kValueTexts) {
    if (text.value == value) return text;
  }
  // Reached only by a value without a row in the table; the first row keeps the returned reference
  // valid.
  return kValueTexts.front();
}

std::string nameOf(const std::string& name) {
  return name.empty() ? std::string("the setup file") : name;
}

std::string lineText(int line) {
  return "line " + std::to_string(line) + ": ";
}

}  // namespace

std::string setupStopDetail(ErrorCode code, const SetupFile& file, SetupValue value, int line) {
  const std::string where = nameOf(file.name()) + ": ";
  const ValueText& text = textOf(value);
  switch (code) {
    case ErrorCode::kInputPastEndOfFile:
      // No line is given, as the missing value has none. With LF alone the text field drops the
      // line ends and runs on: "COM1\n5\n1F\n" is read as the port text "COM151F", and the number
      // field then meets the end.
      return where + (file.lineFeedsAlone()
                          ? "fewer than three values: its lines end in LF alone, and they must "
                            "end in CR LF or CR"
                          : "fewer than three values (line ends must be CR LF or CR)");
    case ErrorCode::kOverflow:
      return where + lineText(line) + std::string(text.name) + " is out of range" +
             std::string(text.range);
    case ErrorCode::kTypeMismatch:
      return where + lineText(line) + std::string(text.name) +
             " ends in a type mark its number does not satisfy";
    case ErrorCode::kOutOfStringSpace:
      return where + lineText(line) + std::string(text.name) + " is longer than " +
             std::to_string(SetupFile::kFieldByteLimit) + " bytes";
    default:
      return where + lineText(line) + "what " + std::string(text.name) + " holds";
  }
}

std::string ratioStopDetail(ErrorCode code, const SetupFile& file, int refHzLine, int refWordLine) {
  const std::string where = nameOf(file.name()) + ": ";
  // Overflow stands for 0 divided by 0, so both lines are named; for another code only the
  // frequency is at fault.
  if (code == ErrorCode::kOverflow) {
    return where + "lines " + std::to_string(refHzLine) + " and " + std::to_string(refWordLine) +
           ": a reference frequency and a reference word of 0";
  }
  return where + lineText(refHzLine) + "a reference frequency of 0";
}

std::string zeroWordDetail(const Settings& settings) {
  return nameOf(settings.setupName) + ": " + lineText(settings.refWordLine) +
         "a reference word of 0";
}

}  // namespace kova
