#include "numtext/template_format.h"

#include <algorithm>

#include "numtext/decimal_digits.h"
#include "numtext/exponent_text.h"

namespace kova {

namespace {

// Widths by which a value may overflow its field and still be written in
// fixed notation; from this much on it is written in exponent form.
constexpr int kExponentFormExcess = 5;

// A field: a run of "#", optionally a point and a further run of "#".
struct Field {
  std::size_t begin = 0;  // in the template; npos when there is none
  std::size_t end = 0;
  int intPositions = 0;
  int decimals = 0;
  bool point = false;
};

bool startsField(std::string_view text, std::size_t at) {
  return text[at] == '#' || (text[at] == '.' && at + 1 < text.size() && text[at + 1] == '#');
}

Field findField(std::string_view text, std::size_t from) {
  Field field;
  std::size_t at = from;
  while (at < text.size() && !startsField(text, at)) ++at;
  field.begin = at == text.size() ? std::string_view::npos : at;
  for (; at < text.size() && text[at] == '#'; ++at) ++field.intPositions;
  if (at < text.size() && text[at] == '.') {
    field.point = true;
    for (++at; at < text.size() && text[at] == '#'; ++at) ++field.decimals;
  }
  field.end = at;
  return field;
}

// Adds one unit to a string of decimal digits, growing it on a carry out.
void incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The first `count` digits of `digits`, rounded half up on the next one;
// `count` may be zero or negative (nothing kept) or beyond the digits (zeros).
std::string roundedPrefix(const std::string& digits, int count) {
  if (count < 0) return "";
  if (count >= static_cast<int>(digits.size())) {
    return digits + std::string(count - digits.size(), '0');
  }
  std::string kept = digits.substr(0, count);
  if (digits[count] >= '5') incrementDigits(kept);
  return kept;
}

// |x| rounded half up at the `decimals`-th place after the point: the digits
// of the whole number |x| * 10^decimals, without leading zeros ("" for 0).
std::string scaledDigits(const DecimalDigits& decimal, int decimals) {
  std::string digits = roundedPrefix(decimal.digits, decimal.pointPos + decimals);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  return digits;
}

// Fixed layout: fill, sign, integer digits (or the 0), point, decimals.
std::string fixedLayout(bool negative, const std::string& intDigits, const std::string& fraction,
                        const Field& field, int fill) {
  std::string text(static_cast<std::size_t>(std::max(fill, 0)), ' ');
  if (negative) text += '-';
  text += intDigits;
  if (field.point) text += "." + fraction;
  return text;
}

// Exponent layout for a value far wider than its field: one position for the
// sign, the others for digits before the point; the digits are rounded half
// up again, to that many plus the decimals, and the exponent makes the shown
// number equal to the rounded value.
std::string exponentLayout(bool negative, const std::string& digits, const Field& field) {
  const int before = std::max(field.intPositions - 1, 0);
  const int significant = std::max(before + field.decimals, 1);
  int pointPos = static_cast<int>(digits.size()) - field.decimals;
  std::string rounded = roundedPrefix(digits, significant);
  if (static_cast<int>(rounded.size()) > significant) {  // carried to a new leading 1
    rounded.pop_back();
    ++pointPos;
  }
  std::string text(1, negative ? '-' : ' ');
  text += rounded.substr(0, before);
  if (field.point) text += "." + rounded.substr(before);
  return text + exponentText(pointPos - before);
}

std::string formatField(const Field& field, double value) {
  const DecimalDigits decimal = DecimalDigits::of(value);
  const bool negative = decimal.sign == '-';
  const std::string digits = scaledDigits(decimal, field.decimals);
  const auto decimals = static_cast<std::size_t>(field.decimals);
  std::string intDigits =
      digits.size() > decimals ? digits.substr(0, digits.size() - decimals) : "";
  std::string fraction = digits.substr(intDigits.size());
  fraction.insert(0, decimals - fraction.size(), '0');

  const int width = static_cast<int>(intDigits.size()) + (negative ? 1 : 0);
  const int excess = width - field.intPositions;
  if (excess >= kExponentFormExcess) return "%" + exponentLayout(negative, digits, field);
  if (excess > 0) return "%" + fixedLayout(negative, intDigits, fraction, field, 0);
  int fill = -excess;
  if (intDigits.empty() && fill >= 1) {  // a 0 stands before the point when there is room
    intDigits = "0";
    --fill;
  }
  return fixedLayout(negative, intDigits, fraction, field, fill);
}

}  // namespace

// Literal text up to the field, the field filled from `value`, then the
// literal text up to the next field or the end. A template without a field
// is all literal text.
std::string formatTemplate(std::string_view templateText, double value) {
  const Field field = findField(templateText, 0);
  if (field.begin == std::string_view::npos) return std::string(templateText);
  std::string text(templateText.substr(0, field.begin));
  text += formatField(field, value);
  const Field next = findField(templateText, field.end);
  const std::size_t literalEnd =
      next.begin == std::string_view::npos ? templateText.size() : next.begin;
  text += templateText.substr(field.end, literalEnd - field.end);
  return text;
}

}  // namespace kova
