#include "script/send_text.h"

#include <array>

#include "unit/entry_eval.h"
#include "unit/printable_bytes.h"
#include "numtext/scan.h"
#include "stop/fatal_stop.h"

namespace kova {
namespace {

struct HertzUnit {
  std::string_view name;
  std::size_t places;  // the decimal point moves this many places right
};

// "kHz" and "MHz" before "Hz": the longer names are looked for first.
constexpr std::array kHertzUnits{
    HertzUnit{"kHz", 3},
    HertzUnit{"MHz", 6},
    HertzUnit{"Hz", 0},
};

// The characters of a number the entry's scan examines.
constexpr std::size_t kScannedBytes = 255;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the number of `entry` ends, as the entry line's scan reads it; none
// when the scan itself stops.
std::optional<std::size_t> numberEnd(std::string_view entry) {
  try {
    if (entry.starts_with('#')) {
      return 1 + scanNumber("&H" + std::string(entry.substr(1))).stop - 2;
    }
    return scanNumber(entry).stop;
  } catch (const FatalStop&) {
    return std::nullopt;
  }
}

// `number` (a decimal form the scan reads whole) with its blanks taken out
// and its decimal point moved `places` to the right, the exponent and any
// type mark left as they are: "1.5" and 6 give "1500000".
std::string movedPoint(std::string_view number, std::size_t places) {
  std::string plain;
  for (const char c : number) {
    if (!isBlank(c) && c != '\n' && c != '\r') plain += c;
  }
  if (places == 0) return plain;
  std::size_t begin = 0;
  if (begin < plain.size() && (plain[begin] == '+' || plain[begin] == '-')) ++begin;
  std::size_t end = begin;
  while (end < plain.size() && (isDigit(plain[end]) || plain[end] == '.')) ++end;
  std::string digits = plain.substr(begin, end - begin);
  std::size_t point = digits.find('.');
  if (point == std::string::npos) point = digits.size();
  digits.erase(std::min(point, digits.size()), point < digits.size() ? 1 : 0);
  const std::size_t moved = point + places;
  if (digits.size() < moved) digits.append(moved - digits.size(), '0');
  std::string mantissa = digits.substr(0, moved);
  if (moved < digits.size()) mantissa += "." + digits.substr(moved);
  return plain.substr(0, begin) + mantissa + plain.substr(end);
}

std::string refusal(std::string_view text, std::string_view why) {
  return "--send " + quotedArgument(text) + ": " + std::string(why) + "; nothing sent";
}

}  // namespace

SendEntry sendEntry(std::string_view text) {
  // Longer than the entry line holds: the evaluation says so.
  if (text.size() + 1 > kMaxEntryBytes) return {std::string(text), {}};
  std::string_view number = text;
  const HertzUnit* unit = nullptr;
  for (const HertzUnit& candidate : kHertzUnits) {
    if (number.ends_with(candidate.name)) {
      unit = &candidate;
      number.remove_suffix(candidate.name.size());
      if (!number.empty() && isBlank(number.back())) number.remove_suffix(1);
      break;
    }
  }
  const std::optional<std::size_t> end = numberEnd(number);
  if (!end) return {std::string(text), {}};
  std::size_t lead = 0;
  while (lead < number.size() && (isBlank(number[lead]) || number[lead] == '\n')) ++lead;
  std::string_view rest = number.substr(std::min(*end, number.size()));
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  const bool decimal = lead == number.size() || (number[lead] != '#' && number[lead] != '&');
  if (unit != nullptr && !decimal) {
    return {std::nullopt, refusal(text, "Hz, kHz and MHz go after a decimal number only")};
  }
  if (!rest.empty() && *end >= lead + kScannedBytes) {
    return {std::nullopt, refusal(text, "a number is read to its " + std::to_string(kScannedBytes) +
                                            "th character only")};
  }
  if (!rest.empty()) {
    const std::string shown = quotedArgument(rest);
    if (number.starts_with('#')) {
      return {std::nullopt, refusal(text, shown + " follows the hexadecimal digits")};
    }
    return {std::nullopt, refusal(text, shown + " follows the number; only Hz, kHz or MHz may")};
  }
  if (unit == nullptr) return {std::string(text), {}};
  return {movedPoint(number, unit->places), {}};
}

}  // namespace kova
